// A small directory for the directory client's tests: organisation Acme with units Sales
// and Eng, users Admin (logged in, context OU=Sales.O=Acme) and alice, a printer object
// P1 in Sales; one context, and buffers that are freed with the fixture.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "directory/CvDS.h"
#include "support/WorldBuilder.h"

namespace vesk::test {

class DirectoryFixture : public ::testing::Test {
 protected:
  DirectoryFixture()
      : world_(WorldBuilder()
                   .Tree("ACME_TREE")
                   .Org("Acme")
                   .Unit("Sales")
                   .Unit("Eng")
                   .User("Admin")
                   .User("alice", "Sales")
                   .Object("Vesk Printer", "P1", "Sales")
                   .DirAttribute("Description", DirText("first floor"))
                   .LoggedIn("Admin", "OU=Sales.O=Acme")
                   .Build()) {
    EXPECT_EQ(CvDSCreateContext(&context_), kCvDSOk);
  }
  ~DirectoryFixture() override {
    for (CvDSBuf_T buffer : buffers_) CvDSFreeBuf(buffer);
    CvDSFreeContext(context_);
  }

  CvDSBuf_T Buffer(uint32_t size, uint32_t operation) {
    CvDSBuf_T buffer = nullptr;
    EXPECT_EQ(CvDSAllocBuf(size, &buffer), kCvDSOk);
    EXPECT_EQ(CvDSInitBuf(context_, operation, buffer), kCvDSOk);
    buffers_.push_back(buffer);
    return buffer;
  }

  void SetFlags(uint32_t flags) {
    ASSERT_EQ(CvDSSetContext(context_, kCvDSCtxFlags, &flags), kCvDSOk);
  }

  DirectoryObject& Object(const std::string& name) {
    DirectoryObject* object = world_.World().FindDirectoryObject(name);
    if (object == nullptr) throw std::logic_error("no object " + name);
    return *object;
  }

  ScopedWorld world_;
  CvDSContext_T context_ = kCvDSNoContext;
  std::vector<CvDSBuf_T> buffers_;
};

}  // namespace vesk::test
