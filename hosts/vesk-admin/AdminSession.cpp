#include "AdminSession.h"

#include <cstdio>

#include "directory/CvDSContext.h"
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
    Release();
    throw;
  }
}

AdminSession::~AdminSession() { Release(); }

void AdminSession::Release() {
  if (context_ != kCvDSNoContext) CvDSFreeContext(context_);
  context_ = kCvDSNoContext;
  if (accessor_ != nullptr) CvDPDestroyAccessor(&accessor_);
  accessor_ = nullptr;
}

}  // namespace vesk::admin
