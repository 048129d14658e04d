// Printers, managers and brokers of the current world as references see them: finding one
// by a full or service name, its full name, and the reference calls the three families
// share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "printsvc/CvDPTypes.h"
#include "world/World.h"

namespace vesk::printsvc {

// The name-service object type that goes with a reference kind (printer 2, manager 4,
// broker 1); 0 for kinds that are not service objects.
uint32_t ObjectTypeOfKind(uint32_t kind);

// The service name of the object of `objectType` whose directory name or service name is
// `name` (case-blind, typed or typeless, leading "." allowed); nullopt when none.
std::optional<std::string> FindServiceObject(const World& world, uint32_t objectType,
                                             std::u16string_view name);

// The directory name (empty when none) of a service object known by its service name.
// False when there is no such object.
bool DirectoryNameOf(const World& world, uint32_t objectType, const std::string& serviceName,
                     std::string* directoryName);

// The names CvDPNSrvListObjects gives: the directory name, or the service name.
std::vector<std::u16string> ListServiceObjects(const World& world, uint32_t objectType);

// Shared bodies of the Prt/Psm/Brk calls; `call` is the exported call's name.
CvDPStatus CreateServiceRefByFQN(AccessorRef_T accessor, const char* call, uint32_t kind,
                                 const CvDPFullName* name, CvDPRef_T* out);
CvDPStatus ReleaseServiceRef(AccessorRef_T accessor, const char* call, uint32_t kind,
                             CvDPRef_T* ref);
CvDPStatus ValidateServiceRef(AccessorRef_T accessor, const char* call, uint32_t kind,
                              CvDPRef_T ref);
CvDPStatus GetServiceFQN(AccessorRef_T accessor, const char* call, uint32_t kind, CvDPRef_T ref,
                         CvDPFullName* buffer, uint32_t bufferSize);

// Fills a full-name record at the start of `buffer` with its characters after it; false
// (buffer untouched) when bufferSize bytes cannot hold them.
bool FillFullName(std::u16string_view name, std::u16string_view tree, bool withTree,
                  CvDPFullName* buffer, size_t bufferSize);

// The live reference of `kind` behind `ref` whose object still exists in the current
// world; null otherwise (the failure is recorded in the accessor and *status set).
CvDPRef* LiveServiceRef(AccessorRef_T accessor, uint32_t kind, CvDPRef_T ref,
                        CvDPStatus* status);

// Saves the current world when a state path is set. 0, or kCvDPErrNoConnection when the
// file cannot be written (the service could not keep the change).
uint32_t SaveWorldChanges();

}  // namespace vesk::printsvc
