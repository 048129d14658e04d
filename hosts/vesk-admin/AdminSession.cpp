/*
 * Holds the client handles of one run, turns non-zero client statuses into exceptions and looks up
 * directory objects by name. The constructor makes the accessor first, then the context, and puts
 * the context in canonical-name mode. FindDirectoryObject depends on that mode: names read through
 * that context are taken as complete. Release serves both the destructor and a failed constructor.
 */
#include "AdminSession.h"

#include <cstdio>

#include "AdminText.h"
#include "CommandLine.h"
#include "directory/CvDSContext.h"
#include "directory/CvDSNames.h"
#include "directory/CvDSObjects.h"
#include "printsvc/CvDPAccessor.h"

namespace vesk::admin {

namespace {
std::string Describe(const std::string& call, int32_t status) {
  char text[96];
  std::snprintf(text, sizeof text, " failed with status %d (0x%X)", status,
                static_cast<unsigned>(status));
  return call + text;
}
}  // namespace

ClientError::ClientError(std::string call, int32_t status)
    : std::runtime_error(Describe(call, status)), call_(std::move(call)), status_(status) {}

void Check(int32_t status, const char* call) {
  if (status != 0) throw ClientError(call, status);
}

AdminSession::AdminSession() {
  try {
    Check(CvDPCreateAccessor(nullptr, &accessor_), "CvDPCreateAccessor");
    Check(CvDSCreateContext(&context_), "CvDSCreateContext");
    const uint32_t flags = kCvDSFlagCanonicalNames;
    Check(CvDSSetContext(context_, kCvDSCtxFlags, &flags), "CvDSSetContext");
  } catch (...) {
    // A constructor that throws gets no destructor call, so whatever was made so far is given back
    // here before the error goes on.
    Release();
    throw;
  }
}

AdminSession::~AdminSession() { Release(); }

DirectoryEntry AdminSession::FindDirectoryObject(const std::string& name,
                                                 const std::string& what) const {
  const std::u16string wide = ToUtf16(name);
  std::vector<std::u16string> candidates;
  if (!name.empty() && wide.size() <= kCvDSMaxDNChars) {
    // A context of its own without canonical-name mode reads the name as typed.
    CvDSContext_T relative = kCvDSNoContext;
    if (CvDSCreateContext(&relative) == kCvDSOk) {
      const uint32_t flags = 0;
      char16_t typed[kCvDSMaxDNBuffer] = {};
      if (CvDSSetContext(relative, kCvDSCtxFlags, &flags) == kCvDSOk &&
          CvDSCanonicalizeName(relative, wide.c_str(), typed) == kCvDSOk) {
        candidates.emplace_back(typed);
      }
      CvDSFreeContext(relative);
    }
    // The name as typed comes second, so an object found relative to the name context wins over
    // one with the same complete name. An empty or over-long name adds no candidate and ends in
    // NotFoundError.
    candidates.push_back(wide);
  }
  for (const std::u16string& candidate : candidates) {
    char16_t full[kCvDSMaxDNBuffer] = {};
    CvDSObjectInfo_T info{};
    if (CvDSReadObjectInfo(context_, candidate.c_str(), full, &info) != kCvDSOk) continue;
    char16_t typeless[kCvDSMaxDNBuffer] = {};
    if (CvDSRemoveAllTypes(context_, full, typeless) != kCvDSOk) continue;
    std::string text = ToUtf8(typeless, kCvDSMaxDNBuffer);
    if (!text.starts_with(".")) text = "." + text;
    return {text, ToUtf8(info.baseClass, kCvDSMaxAttrNameChars + 1)};
  }
  char16_t context[kCvDSMaxDNBuffer] = {};
  char16_t typelessContext[kCvDSMaxDNBuffer] = {};
  std::string where;
  // Needed for the error text alone: if either call fails, the message simply leaves the context
  // out.
  if (CvDSGetContext(context_, kCvDSCtxNameContext, context) == kCvDSOk &&
      CvDSRemoveAllTypes(context_, context, typelessContext) == kCvDSOk) {
    where = " in " + ToUtf8(typelessContext, kCvDSMaxDNBuffer);
  }
  throw NotFoundError("no " + what + " " + name + where +
                      " (give a name relative to the context, or a complete one with a "
                      "leading period)");
}

void AdminSession::Release() {
  // Testing and resetting each handle lets this run when one or both were never made.
  if (context_ != kCvDSNoContext) CvDSFreeContext(context_);
  context_ = kCvDSNoContext;
  if (accessor_ != nullptr) CvDPDestroyAccessor(&accessor_);
  accessor_ = nullptr;
}

}  // namespace vesk::admin
