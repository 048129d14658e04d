/*
 * Turns a caller's name into its canonical, typeless or abbreviated form. Canonicalizing and
 * abbreviating first place the name in the tree through BeginPlaced, while removing types works on
 * the name as written and needs only Begin. The result goes out through WriteCallerName, and the
 * output is an empty string from the end of Begin until then.
 */
#include "directory/CvDSNames.h"

#include "CallGate.h"
#include "ContextTable.h"
#include "ObjectLookup.h"
#include "world/WorldRegistry.h"

using namespace vesk::directory;

namespace {

// The shared opening of the three name calls: log, fault, context, output present.
int32_t Begin(std::string_view call, CvDSContext_T context, const char16_t* name, char16_t* out,
              ContextRef& found) {
  if (auto fault = EnterCall(
          call, [&] { return std::string(ArgContext(context, "name=" + ArgName(name))); }))
    return *fault;
  found = ContextTable::Instance().Find(context);
  if (!found) return kCvDSErrBadContext;
  if (out == nullptr) return kCvDSErrBadParameter;
  // Emptied before the callers read name, so name and out must not be the same buffer.
  out[0] = 0;
  return kCvDSOk;
}

// Begin, then the name placed in the tree under the context's rules.
int32_t BeginPlaced(std::string_view call, CvDSContext_T context, const char16_t* name,
                    char16_t* out, ContextRef& found, NameComponents& full) {
  if (int32_t status = Begin(call, context, name, out, found); status != kCvDSOk) return status;
  return PlaceCallerName(*found, name, full);
}

// Holds only if something is left in front of the suffix, so equal names give false. With three
// components in full and two in suffix, offset is 1, and full[1] and full[2] are compared. An
// empty suffix matches any name that is not empty.
bool EndsWith(const NameComponents& full, const NameComponents& suffix) {
  if (suffix.size() >= full.size()) return false;
  const size_t offset = full.size() - suffix.size();
  for (size_t i = 0; i < suffix.size(); ++i) {
    if (!ComponentsMatch(full[offset + i], suffix[i])) return false;
  }
  return true;
}

}  // namespace

int32_t CvDSCanonicalizeName(CvDSContext_T context, const char16_t* objectName,
                             char16_t* canonName) {
  ContextRef found;
  NameComponents full;
  if (int32_t status =
          BeginPlaced("CvDSCanonicalizeName", context, objectName, canonName, found, full);
      status != kCvDSOk)
    return status;
  const NameComponents canonical = CanonicalComponents(*vesk::CurrentWorld(), std::move(full));
  return WriteCallerName(FormatName(canonical, Types::kKeep), canonName);
}

int32_t CvDSRemoveAllTypes(CvDSContext_T context, const char16_t* name, char16_t* typelessName) {
  ContextRef found;
  if (int32_t status = Begin("CvDSRemoveAllTypes", context, name, typelessName, found);
      status != kCvDSOk)
    return status;
  // Parsed without placing it under the context, so a relative name stays relative and its periods
  // can be put back below.
  std::u16string text;
  if (int32_t status = ReadCallerName(name, text); status != kCvDSOk) return status;
  DirectoryName parsed;
  if (int32_t status = ParseName(text, parsed); status != kCvDSOk) return status;
  std::u16string typeless;
  if (parsed.root) {
    typeless = kRootName;
  } else {
    // The periods are held apart from the components and have to be added again: a name of two
    // components with two trailing periods comes back as two bare values and the same two periods.
    if (parsed.leadingPeriod) typeless.push_back(u'.');
    if (!parsed.components.empty()) typeless += FormatName(parsed.components, Types::kStrip);
    typeless.append(parsed.trailingPeriods, u'.');
    KeepApartFromRoot(typeless);
  }
  return WriteCallerName(typeless, typelessName);
}

int32_t CvDSAbbreviateName(CvDSContext_T context, const char16_t* name,
                           char16_t* abbreviatedName) {
  ContextRef found;
  NameComponents full;
  if (int32_t status =
          BeginPlaced("CvDSAbbreviateName", context, name, abbreviatedName, found, full);
      status != kCvDSOk)
    return status;
  std::u16string text;
  if (EndsWith(full, found->nameContext)) {
    // Components run from the object up to the top, so cutting the end removes the context: a.b.c
    // under b.c keeps one component, a. A name equal to the context takes the other branch and is
    // written whole.
    full.resize(full.size() - found->nameContext.size());
    text = FormatName(full, Types::kKeep);
  } else {
    // Whole, and marked as from the root unless its top component already says so.
    text = FormatName(full, Types::kKeep);
    if (!full.empty() && !EndsAtTop(full)) text.insert(text.begin(), u'.');
  }
  return WriteCallerName(text, abbreviatedName);
}
