// The transfer record of the directory object browser (NDlgDSFlatBrowser): what the caller
// presets before the browser runs and what the browser fills in when the user ends it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How many objects the user may pick.
enum FB_SEL_TYPE : int32_t {
  FB_SEL_SINGLE = 1,    // at most one
  FB_SEL_MULTIPLE = 2,  // any number
};

// Flags of NFlatBrowserXfer::flags.
// Browsing across trees allowed. Kept for the caller: the directory here serves one tree,
// so the browser shows that tree either way.
inline constexpr uint32_t FB_FLAG_ALLOW_TREES = 0x1;

// One object the user picked.
struct NFlatBrowserSelection {
  std::string name;       // typeless full name without a leading period: "P1.Sales.Acme"
  std::string className;  // the object's class: "Vesk Printer", "User", ...
};

struct NFlatBrowserXfer {
  // In: the tree to browse (empty: the workstation's tree). Out: the tree browsed last.
  std::string treeName;
  // In: the container to start in, typeless, with or without a leading period ("Sales.Acme",
  // ".Sales.Acme"); empty or "[Root]" starts at the root. Out: the container shown last,
  // typeless without a leading period ("" for the root).
  std::string context;
  // In: the classes that are listed and may be picked; empty lists every class.
  // Containers are always listed so the user can move through the tree, and may be picked
  // only when their class is in the filter.
  std::vector<std::string> classFilter;
  // In: FB_FLAG_... bits.
  uint32_t flags = 0;
  // In: the browser's caption; empty gives "Select Object".
  std::string title;
  // Out: the objects picked, in list order; empty when the user picked nothing or cancelled.
  std::vector<NFlatBrowserSelection> selected;
};
