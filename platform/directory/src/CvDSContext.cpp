/*
 * Creates, frees, reads and changes the contexts that hold a caller's flags, name context and tree
 * name. A call on an existing context first passes EnterCall, then resolves its handle in
 * ContextTable before it looks at the key. A change is worked out on a copy and reaches the table
 * only through Replace, so a call that fails leaves the stored context as it was.
 */
#include "directory/CvDSContext.h"

#include "CallGate.h"
#include "ContextTable.h"
#include "IterationTable.h"
#include "Utf.h"
#include "world/WorldRegistry.h"

using namespace vesk::directory;

namespace {

// A name context as the caller sets it: "[Root]", or a name from the root (a leading
// period allowed, trailing periods not).
int32_t ParseNameContext(std::u16string_view text, NameComponents& out) {
  // Cleared first, so an empty text succeeds with no components and a failed parse leaves nothing
  // of the old content.
  out.clear();
  if (text.empty()) return kCvDSOk;
  DirectoryName parsed;
  if (int32_t status = ParseName(text, parsed); status != kCvDSOk) return status;
  // ParseName reports trailing periods apart from the components, so without this test they would
  // be dropped unnoticed.
  if (parsed.trailingPeriods > 0) return kCvDSErrBadName;
  out = std::move(parsed.components);
  return kCvDSOk;
}

}  // namespace

int32_t CvDSCreateContext(CvDSContext_T* context) {
  if (auto fault = EnterCall("CvDSCreateContext")) return *fault;
  if (context == nullptr) return kCvDSErrBadParameter;
  const std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  Context fresh;
  // A workstation context that cannot be read leaves the new context at the root.
  if (ParseNameContext(FromUtf8(world->workstation.context), fresh.nameContext) != kCvDSOk) {
    fresh.nameContext.clear();
  }
  fresh.treeName = FromUtf8(world->tree);
  *context = ContextTable::Instance().Create(std::move(fresh));
  return kCvDSOk;
}

int32_t CvDSFreeContext(CvDSContext_T context) {
  if (auto fault = EnterCall("CvDSFreeContext", [&] { return std::string(ArgContext(context)); }))
    return *fault;
  if (!ContextTable::Instance().Free(context)) return kCvDSErrBadContext;
  // Iterations carry the handle of the context they were started on and would otherwise outlast
  // it. This runs only after Free succeeds, so a bad handle closes nothing.
  IterationTable::Instance().CloseAll(context);
  return kCvDSOk;
}

int32_t CvDSGetContext(CvDSContext_T context, uint32_t key, void* value) {
  if (auto fault = EnterCall("CvDSGetContext", [&] {
        return std::string(ArgContext(context, "key=" + std::to_string(key)));
      }))
    return *fault;
  const ContextRef found = ContextTable::Instance().Find(context);
  if (!found) return kCvDSErrBadContext;
  if (value == nullptr) return kCvDSErrBadParameter;
  // The key fixes what value must point to: a uint32_t for the flags, a char16_t buffer for the
  // two names.
  switch (key) {
    case kCvDSCtxFlags:
      *static_cast<uint32_t*>(value) = found->flags;
      return kCvDSOk;
    case kCvDSCtxNameContext:
      return WriteCallerName(FormatName(found->nameContext, Types::kKeep),
                             static_cast<char16_t*>(value));
    case kCvDSCtxTreeName:
      return WriteCallerName(found->treeName, static_cast<char16_t*>(value));
    default:
      return kCvDSErrBadKey;
  }
}

int32_t CvDSSetContext(CvDSContext_T context, uint32_t key, const void* value) {
  // Built before the handle is checked, so value is read even when the call then fails. An unknown
  // key is logged by number alone, as the type behind value is not known.
  std::string args = "key=" + std::to_string(key);
  if (value != nullptr && key == kCvDSCtxFlags) {
    args += " value=" + std::to_string(*static_cast<const uint32_t*>(value));
  } else if (value != nullptr && (key == kCvDSCtxNameContext || key == kCvDSCtxTreeName)) {
    args += " value=" + ArgName(static_cast<const char16_t*>(value));
  }
  if (auto fault =
          EnterCall("CvDSSetContext", [&] { return std::string(ArgContext(context, args)); }))
    return *fault;
  const ContextRef current = ContextTable::Instance().Find(context);
  if (!current) return kCvDSErrBadContext;
  if (value == nullptr) return kCvDSErrBadParameter;
  std::optional<Context> found = *current;  // the changed copy, put in place at the end
  switch (key) {
    case kCvDSCtxFlags:
      // Replaces all the flags at once; to add a bit, a caller reads the flags and writes back the
      // combination.
      found->flags = *static_cast<const uint32_t*>(value);
      break;
    case kCvDSCtxNameContext: {
      std::u16string text;
      if (int32_t status = ReadCallerName(static_cast<const char16_t*>(value), text);
          status != kCvDSOk)
        return status;
      // A failed parse has already cleared the name context, but only in the copy, which is
      // dropped on return.
      if (int32_t status = ParseNameContext(text, found->nameContext); status != kCvDSOk)
        return status;
      break;
    }
    case kCvDSCtxTreeName: {
      std::u16string text;
      if (int32_t status = ReadCallerName(static_cast<const char16_t*>(value), text);
          status != kCvDSOk)
        return status;
      found->treeName = std::move(text);
      break;
    }
    default:
      return kCvDSErrBadKey;
  }
  // The context may have been freed meanwhile on another thread.
  return ContextTable::Instance().Replace(context, std::move(*found)) ? kCvDSOk
                                                                       : kCvDSErrBadContext;
}
