// What the administrator host cannot yet read through the client interfaces, read from
// the installed world instead. Read only; each function is one piece that moves behind
// the client interface once it offers the call named in its FIXME.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vesk::admin {

struct AgentFacts {
  bool found = false;
  std::string agent;    // the agent's service name
  std::string manager;  // the manager that hosts it
  std::string state;
};
// FIXME: read through CvDPPrtGetAttributeSet once an agent's attribute set carries its
// manager's name (entry 4) and its state (entry 109) for every agent; today the set holds
// only the attributes stored with it, and the world keeps manager and state beside them.
// `fullName` is what CvDPPrtGetFQN gives: the directory name, or the service name without one.
AgentFacts PrinterAgentFacts(std::string_view fullName);

struct ManagerFacts {
  bool found = false;
  std::string state;
};
// FIXME: read through the client interface once the manager family reads its state
// (entry 27); its connection status tells only whether it runs, not "loading" or "down".
ManagerFacts ManagerFactsOf(std::string_view fullName);

struct BrokerFacts {
  bool found = false;
  bool registry = false;
  bool notification = false;
  bool resource = false;
};
// FIXME: read through the client interface once the broker family tells the states of a
// stopped broker's three services; CvDPBrkListServices answers only while it runs.
BrokerFacts BrokerFactsOf(std::string_view fullName);

}  // namespace vesk::admin
