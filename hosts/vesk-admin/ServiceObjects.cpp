#include "ServiceObjects.h"

#include <cstdint>
#include <functional>

#include "AdminSession.h"
#include "AdminText.h"
#include "WorldFallback.h"
#include "directory/CvDSNames.h"
#include "printsvc/CvDPBrk.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPNSrv.h"
#include "printsvc/CvDPPrt.h"
#include "printsvc/CvDPPsm.h"

namespace vesk::admin {

namespace {

int32_t CollectName(AccessorRef_T, void* context, uint32_t, uint32_t, void* item) {
  if (item == nullptr) return 0;  // the closing call
  const auto* text = static_cast<const CvDPText*>(item);
  auto* names = static_cast<std::vector<std::u16string>*>(context);
  // The size counts bytes and the terminator; stop at the first zero within it.
  size_t characters = text->text == nullptr ? 0 : text->size / sizeof(char16_t);
  size_t length = 0;
  while (length < characters && text->text[length] != u'\0') ++length;
  names->emplace_back(text->text == nullptr ? u"" : std::u16string(text->text, length));
  return 0;
}

int32_t CountItem(AccessorRef_T, void* context, uint32_t, uint32_t, void* item) {
  if (item != nullptr) ++*static_cast<size_t*>(context);
  return 0;
}

// The number of printer agents the manager hosts, as it lists them.
size_t AgentCount(AccessorRef_T accessor, CvDPRef_T manager) {
  size_t count = 0;
  Check(CvDPPsmListPAs(accessor, manager, CountItem, &count), "CvDPPsmListPAs");
  return count;
}

// Whether the broker answers; a broker that does not is shown stopped, not as a failure.
bool BrokerAnswers(AccessorRef_T accessor, CvDPRef_T broker) {
  const CvDPStatus status = CvDPBrkGetConnectionStatus(accessor, broker);
  if (status == static_cast<CvDPStatus>(kCvDPErrNoConnection)) return false;
  Check(status, "CvDPBrkGetConnectionStatus");
  return true;
}

struct ServiceStates {
  bool registry = false;
  bool notification = false;
  bool resource = false;
};

int32_t CollectService(AccessorRef_T, void* context, uint32_t, uint32_t, void* item) {
  if (item == nullptr) return 0;  // the closing call
  const auto* info = static_cast<const CvDPBrkServiceInfo*>(item);
  auto* states = static_cast<ServiceStates*>(context);
  const bool enabled = info->status == kCvDPBrkServiceEnabled;
  if (info->serviceType == kCvDPBrkServiceRegistry) states->registry = enabled;
  if (info->serviceType == kCvDPBrkServiceNotification) states->notification = enabled;
  if (info->serviceType == kCvDPBrkServiceResource) states->resource = enabled;
  return 0;
}

// The states of a broker's three services: listed by the broker while it runs; a stopped
// one answers nothing, so its states come from the world.
ServiceStates BrokerServices(AccessorRef_T accessor, CvDPRef_T broker, bool running,
                             const std::string& fullName) {
  ServiceStates states;
  if (running) {
    Check(CvDPBrkListServices(accessor, broker, 0, CollectService, &states),
          "CvDPBrkListServices");
    return states;
  }
  const BrokerFacts facts = BrokerFactsOf(fullName);
  return {facts.registry, facts.notification, facts.resource};
}

std::vector<std::u16string> ListNames(AccessorRef_T accessor, CvDPNSrvObjType_T type) {
  std::vector<std::u16string> names;
  Check(CvDPNSrvListObjects(accessor, type, CollectName, &names), "CvDPNSrvListObjects");
  return names;
}

// One object family's reference calls, so the three lists share their walk.
struct Family {
  CvDPStatus (*create)(AccessorRef_T, const CvDPFullName*, CvDPRef_T*);
  CvDPStatus (*release)(AccessorRef_T, CvDPRef_T*);
  CvDPStatus (*fullName)(AccessorRef_T, CvDPRef_T, CvDPFullName*, uint32_t);
  const char* createName;
  const char* fullNameName;
};

constexpr Family kPrinters{CvDPPrtCreateRefBasedOnFQN, CvDPPrtReleaseRef, CvDPPrtGetFQN,
                           "CvDPPrtCreateRefBasedOnFQN", "CvDPPrtGetFQN"};
constexpr Family kManagers{CvDPPsmCreateRefBasedOnFQN, CvDPPsmReleaseRef, CvDPPsmGetFQN,
                           "CvDPPsmCreateRefBasedOnFQN", "CvDPPsmGetFQN"};
constexpr Family kBrokers{CvDPBrkCreateRefBasedOnFQN, CvDPBrkReleaseRef, CvDPBrkGetFQN,
                          "CvDPBrkCreateRefBasedOnFQN", "CvDPBrkGetFQN"};

// A reference released on every path.
class Ref {
 public:
  Ref(AccessorRef_T accessor, const Family& family, const std::u16string& name)
      : accessor_(accessor), family_(family) {
    std::u16string copy = name;
    CvDPFullName full{0, copy.data(), nullptr};
    Check(family.create(accessor, &full, &ref_), family.createName);
  }
  ~Ref() {
    if (ref_ != nullptr) family_.release(accessor_, &ref_);
  }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  CvDPRef_T Get() const { return ref_; }

 private:
  AccessorRef_T accessor_;
  const Family& family_;
  CvDPRef_T ref_ = nullptr;
};

struct FullName {
  std::string name;  // the directory name, or the service name without one
  bool inDirectory = false;
};

FullName ReadFullName(AccessorRef_T accessor, const Family& family, const Ref& ref) {
  alignas(CvDPFullName) unsigned char buffer[kCvDPFullNameBufferSize] = {};
  auto* record = reinterpret_cast<CvDPFullName*>(buffer);
  Check(family.fullName(accessor, ref.Get(), record, sizeof buffer), family.fullNameName);
  // The texts lie inside the buffer: never read past its end.
  auto limit = [&](const char16_t* text) -> size_t {
    auto begin = reinterpret_cast<uintptr_t>(buffer);
    auto at = reinterpret_cast<uintptr_t>(text);
    if (at < begin || at >= begin + sizeof buffer) return kCvDSMaxDNBuffer;
    return (begin + sizeof buffer - at) / sizeof(char16_t);
  };
  FullName out;
  out.name = ToUtf8(record->name, record->name ? limit(record->name) : 0);
  out.inDirectory = record->secondPart != nullptr;
  return out;
}

// "." followed by the typeless form of a typed directory name.
std::string DirectoryDisplayName(CvDSContext_T context, const std::string& typedName) {
  std::u16string name = ToUtf16(typedName);
  char16_t typeless[kCvDSMaxDNBuffer] = {};
  Check(CvDSRemoveAllTypes(context, name.c_str(), typeless), "CvDSRemoveAllTypes");
  return "." + ToUtf8(typeless, kCvDSMaxDNBuffer);
}

// One object the name service lists, named as the host shows it.
struct Listed {
  std::string fullName;       // as the family's GetFQN gives it
  std::string name;           // the directory object's own name, else the service name
  std::string directoryName;  // "." + typeless name; empty without a directory object
};

// Calls `visit` for each object of `type` with its live reference and its names.
void ForEachObject(AccessorRef_T accessor, CvDSContext_T context, CvDPNSrvObjType_T type,
                   const Family& family,
                   const std::function<void(const Ref&, const Listed&)>& visit) {
  for (const std::u16string& name : ListNames(accessor, type)) {
    Ref ref(accessor, family, name);
    FullName full = ReadFullName(accessor, family, ref);
    Listed listed{full.name, full.name, {}};
    if (full.inDirectory) {
      listed.directoryName = DirectoryDisplayName(context, full.name);
      listed.name = NameParts(listed.directoryName).front();
    }
    visit(ref, listed);
  }
}

}  // namespace

std::vector<PrinterRow> ReadPrinters(AccessorRef_T accessor, CvDSContext_T context) {
  std::vector<PrinterRow> rows;
  ForEachObject(accessor, context, kCvDPNSrvPrinter, kPrinters,
                [&](const Ref& ref, const Listed& listed) {
                  uint8_t flags = 0;
                  Check(CvDPPrtGetRefType(accessor, ref.Get(), &flags), "CvDPPrtGetRefType");
                  AgentFacts facts = PrinterAgentFacts(listed.fullName);
                  PrinterRow row;
                  row.name = facts.found ? facts.agent : listed.name;
                  row.manager = facts.manager;
                  row.state = facts.state;
                  if ((flags & kCvDPRefTypeDirectory) != 0) {
                    row.directoryName = listed.directoryName;
                  }
                  row.installedHere = (flags & kCvDPRefTypeInstalled) != 0;
                  row.agentWritable = (flags & kCvDPRefTypeAgentAttrs) != 0;
                  rows.push_back(std::move(row));
                });
  return rows;
}

std::vector<ManagerRow> ReadManagers(AccessorRef_T accessor, CvDSContext_T context) {
  std::vector<ManagerRow> rows;
  ForEachObject(accessor, context, kCvDPNSrvManager, kManagers,
                [&](const Ref& ref, const Listed& listed) {
                  ManagerFacts facts = ManagerFactsOf(listed.fullName);
                  rows.push_back({listed.name, listed.directoryName, facts.state,
                                  AgentCount(accessor, ref.Get())});
                });
  return rows;
}

std::vector<BrokerRow> ReadBrokers(AccessorRef_T accessor, CvDSContext_T context) {
  std::vector<BrokerRow> rows;
  ForEachObject(accessor, context, kCvDPNSrvBroker, kBrokers,
                [&](const Ref& ref, const Listed& listed) {
                  const bool running = BrokerAnswers(accessor, ref.Get());
                  const ServiceStates services =
                      BrokerServices(accessor, ref.Get(), running, listed.fullName);
                  rows.push_back({listed.name, listed.directoryName, running, services.registry,
                                  services.notification, services.resource});
                });
  return rows;
}

}  // namespace vesk::admin
