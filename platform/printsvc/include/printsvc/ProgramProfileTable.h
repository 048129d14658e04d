// The program notification profiles the service keeps for this process, as text: what a
// look at the service from outside its client calls sees (the client calls only reach a
// profile by its id).
#pragma once

#include <string>
#include <vector>

namespace vesk::printsvc {

// One line a profile: "<printer> scope <n>: <event object>/<form>/<event class> ...", in
// order of the lines. Ids are left out: a profile taken back and added again gets a new one.
std::vector<std::string> DescribeProgramProfiles();

}  // namespace vesk::printsvc
