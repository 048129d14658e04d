/*
 * Finds the extension module that serves a printer, and tests whether a broker, printer or manager
 * named in the directory is running. For an extension, GetADeviceID first turns the printer's
 * attributes into a device identifier; candidate modules are then loaded one by one and asked
 * about it, and an answer of 1 selects the module. The administrator search also remembers the
 * chosen name in an attribute of the printer and tries that module first next time. A module
 * handed out stays loaded and becomes the caller's to unload, while rejected ones are unloaded by
 * HeldModule. The running test is separate from this and combines a directory attribute with a
 * call to the service itself.
 */
#include "module/ExtensionLoading.h"

#include <cstring>
#include <string>

#include "attributes/AttrAccess.h"
#include "attributes/HeldHandles.h"
#include "core/CvDPTextValue.h"
#include "core/ErrorRecord.h"
#include "core/ErrorText.h"
#include "core/Memory.h"
#include "core/TextConversion.h"
#include "module/ExtensionModule.h"
#include "module/ModuleState.h"
#include "printer/PrinterAttrAccess.h"
#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPAttrTable.h"
#include "printsvc/CvDPBrk.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPNSrv.h"
#include "printsvc/CvDPOid.h"
#include "printsvc/CvDPPrt.h"
#include "printsvc/CvDPPsm.h"

using vesk::module::LoadExtension;

namespace {

constexpr const char* kModule = "getsnap";
constexpr CvDPOid kExtensionName = CvDPOwnOid(3, 2, 26);
constexpr CvDPOid kResourcePrinterIds = CvDPOwnOid(3, 2, 29);
constexpr CvDPOid kDeviceIdentifier = CvDPOwnOid(3, 2, 35);
constexpr uint32_t kTypeExtensionName = 90;
// Compared with the platform field of a printer identifier; only values carrying this number are
// taken by TakeAnyPlatformId.
constexpr uint32_t kAnyPlatform = 0xFFFFFFFF;

// String ids of the printer check's boxes.
constexpr uint32_t kStrTitle = 4600;
constexpr uint32_t kStrStandardTitle = 4649;
constexpr uint32_t kStrStandardFormat = 4693;
constexpr uint32_t kStrNoProtocol = 4694;
constexpr uint32_t kStrNoStatus = 4695;
// The value of MB_ICONEXCLAMATION; as MB_OK is 0, the boxes get a single OK button.
constexpr uint32_t kExclamation = 48;

// A module that is unloaded on every path unless it is handed out.
class HeldModule {
 public:
  HeldModule() = default;
  ~HeldModule() {
    if (module_ != nullptr) FreeLibrary(module_);
  }
  HeldModule(const HeldModule&) = delete;
  HeldModule& operator=(const HeldModule&) = delete;
  bool Load(const std::string& name, const char* symbol, uint32_t message,
            const std::string& text) {
    // Load is meant to be called once per object, since a second call would overwrite the handle
    // without unloading the first module. The searches below therefore create a new HeldModule for
    // each candidate.
    module_ = LoadExtension(name, symbol, message, text, &entry_);
    return module_ != nullptr;
  }
  HMODULE Release() {
    // After this the destructor has nothing to unload and the handle belongs to whoever receives
    // it.
    HMODULE m = module_;
    module_ = nullptr;
    return m;
  }
  template <typename Proc>
  Proc Entry() const {
    // The pointer is valid only while the module stays loaded, so an entry that is handed out must
    // go together with the released module. The caller has to name the procedure type that matches
    // the symbol given to Load.
    return reinterpret_cast<Proc>(entry_);
  }

 private:
  HMODULE module_ = nullptr;
  FARPROC entry_ = nullptr;
};

// The names GetAllNPCFiles found, freed with their owner.
struct FoundNames {
  // Members are initialized in declaration order, so names is already all null when GetAllNPCFiles
  // fills it. Declaring count before names would let the null initializers wipe out the pointers
  // just found.
  explicit FoundNames(int wanted) : count(GetAllNPCFiles(wanted, names)) {}
  ~FoundNames() {
    for (char*& n : names) MyFree(n);
  }
  FoundNames(const FoundNames&) = delete;
  FoundNames& operator=(const FoundNames&) = delete;
  char* names[kMaxExtensionCandidates] = {};
  int count;
};

struct OwnedText {
  ~OwnedText() { MyFree(text); }
  char* text = nullptr;
};

std::string NlsDirectory() { return TheModuleState().nlsDirectory; }

// The printer's remembered extension name (own 3.2.26, its first text value) into *name;
// *present tells whether the attribute has any value at all.
int32_t ReadExtensionName(AccessorRef_T accessor, CvDPRef_T printer, char** name,
                          bool* present) {
  *present = false;
  // The output name is not touched when no name value is found, so callers must set it to null
  // beforehand.
  HeldHandles held(accessor);
  const CvDPOid* wanted[] = {&kExtensionName};
  if (CvDPStatus status = held.MakeOidSet(wanted)) return status;
  if (CvDPStatus status = CvDPPrtGetAttributeSet(accessor, printer, held.oids, &held.set)) {
    return status;
  }
  CvDPASAVPStruct cursor{};
  const uint32_t wordBefore = accessor->errorWord;
  if (CvDPASSetAVPByAttributeId(accessor, held.set, &kExtensionName, &cursor) != 0) {
    accessor->errorWord = wordBefore;  // a printer without a name: nothing failed
    return 0;
  }
  for (;;) {
    if (cursor.value == nullptr || cursor.value->type == kCvDPTypeEmpty) break;
    *present = true;
    // Values of another type or kind are stepped over, although they still count for the present
    // flag.
    if (cursor.value->type == kTypeExtensionName &&
        cursor.value->nameOrOid.kind == kCvDPNameOrOidName) {
      return GetCvDPText(accessor, &cursor.value->nameOrOid.name, name);
    }
    if (CvDPASNextAttrValue(accessor, held.set, &cursor) != 0) {
      // Running out of values is the normal end of the loop, so the error word is put back to what
      // it was before the lookup.
      accessor->errorWord = wordBefore;
      break;
    }
  }
  return 0;
}

// Remembers `name` as the printer's extension: added when the printer has none, else its
// first name value is replaced.
int32_t StoreExtensionName(AccessorRef_T accessor, CvDPRef_T printer, const char* name) {
  char* old = nullptr;
  bool present = false;
  if (int32_t status = ReadExtensionName(accessor, printer, &old, &present)) return status;
  // Takes ownership of the old name, which is thus freed on every return below.
  OwnedText oldText{};
  oldText.text = old;
  vesk::printer::HeldSet set(accessor);
  // Null means that no name value exists, so one is added. An empty remembered name is not null
  // and goes through the replacement below, which lets a name be stored again after it was reset
  // to "".
  if (old == nullptr) {
    if (int32_t status = set.Create(1)) return status;
    if (int32_t status = vesk::printer::AddTextAttribute(accessor, set.get(), &kExtensionName,
                                                         kCvDPASOpSetValues,
                                                         kTypeExtensionName, name)) {
      return status;
    }
  } else {
    HeldHandles held(accessor);
    const CvDPOid* wanted[] = {&kExtensionName};
    if (CvDPStatus status = held.MakeOidSet(wanted)) return status;
    if (CvDPStatus status = CvDPPrtGetAttributeSet(accessor, printer, held.oids, set.out())) {
      return status;
    }
    // The replacement names both the old and the new value, so the old name is converted back into
    // a value of the same type and kind to identify what is to change.
    CvDPText oldName{};
    CvDPText newName{};
    if (int32_t rc = SetCvDPText(accessor, &oldName, old)) return rc;
    if (int32_t rc = SetCvDPText(accessor, &newName, name)) {
      DeleteCvDPText(&oldName);
      return rc;
    }
    CvDPAttributeValue oldValue{};
    oldValue.type = kTypeExtensionName;
    oldValue.nameOrOid.kind = kCvDPNameOrOidName;
    oldValue.nameOrOid.name = oldName;
    // Copies the type and kind along with the old name; only the name is then exchanged.
    CvDPAttributeValue newValue = oldValue;
    newValue.nameOrOid.name = newName;
    CvDPStatus status =
        CvDPASModifyAttrValue(accessor, set.get(), &kExtensionName, &oldValue, &newValue);
    DeleteCvDPText(&oldName);
    DeleteCvDPText(&newName);
    if (status != 0) return status;
  }
  // Up to here only the local attribute set has changed; this call passes the change on to the
  // printer.
  return CvDPPrtModifyAttrs(accessor, printer, set.get(), 1);
}

int32_t AskAdmin(VeskSnapinProc_T proc, uint32_t message, const char* text) {
  return proc(nullptr, message, 0, reinterpret_cast<intptr_t>(text));
}

// The extension gets a valid place for its handle even if the caller doesn't want one; the local
// variable then takes the value and is dropped.
int32_t AskUser(VeskUserSnapinProc_T proc, intptr_t argument, const char* deviceId,
                uint32_t* handle) {
  uint32_t ignored = 0;
  return proc(0, kSnapinUserSupports, argument, reinterpret_cast<intptr_t>(deviceId),
              reinterpret_cast<intptr_t>(handle != nullptr ? handle : &ignored));
}

void CopyName(char* out, size_t size, const char* name) {
  if (out == nullptr || size == 0) return;
  // strncpy writes no terminator when the name fills the space, so the last byte is set
  // separately. With size 4, "abcdef" becomes "abc".
  std::strncpy(out, name, size - 1);
  out[size - 1] = '\0';
}

// Listing callback over 3.2.29: the first value for any platform is copied and ends the
// listing.
struct IdSearch {
  // The listing is cut short both on success and when memory runs out, so the outcome is read from
  // these two fields and not from the listing's return value.
  CvDPResourcePrinterId* found = nullptr;
  bool failed = false;
};

bool CopyText(CvDPText* out, const CvDPText& in) {
  *out = {};
  // An empty or missing text is a success that leaves size 0 and a null pointer. Otherwise the
  // bytes are copied as they are with no terminator added, so readers must go by the size.
  if (in.size == 0 || in.text == nullptr) return true;
  out->text = static_cast<char16_t*>(HeyMallocChecked(in.size));
  if (out->text == nullptr) return false;
  std::memcpy(out->text, in.text, in.size);
  // Set only after the allocation succeeded, so a failed copy never claims bytes it doesn't have.
  out->size = in.size;
  return true;
}

void FreeId(CvDPResourcePrinterId* id) {
  if (id == nullptr) return;
  MyFree(id->name.text);
  MyFree(id->first.text);
  MyFree(id->second.text);
  MyFree(id);
}

int32_t TakeAnyPlatformId(AccessorRef_T accessor, void* context, uint32_t, uint32_t,
                          void* item) {
  if (item == nullptr) return 0;
  const auto* value = static_cast<const CvDPAttributeValue*>(item);
  // Returning 0 passes over identifiers meant for one particular platform and lets the listing go
  // on to the next value.
  if (value->type != kCvDPTypeResourcePrinterId || value->printerId.platform != kAnyPlatform) {
    return 0;
  }
  auto* search = static_cast<IdSearch*>(context);
  auto* id = static_cast<CvDPResourcePrinterId*>(HeyMallocChecked(sizeof(CvDPResourcePrinterId)));
  if (id == nullptr) {
    search->failed = true;
    return -1;
  }
  *id = {};
  id->platform = value->printerId.platform;
  // The identifier was zeroed above, so after a failure partway the texts not yet copied are null
  // and FreeId can release the rest.
  if (!CopyText(&id->name, value->printerId.name) ||
      !CopyText(&id->first, value->printerId.first) ||
      !CopyText(&id->second, value->printerId.second)) {
    FreeId(id);
    search->failed = true;
    return -1;
  }
  search->found = id;
  return HeyRecordError(accessor, kErrListEnded, 1392, kModule);
}

}  // namespace

// Both pointers are reset to null after the free, so calling this again on the same variables does
// nothing more. Either argument may be null.
void HeyFreeDeviceId(CvDPOctetString** octets, CvDPResourcePrinterId** printerId) {
  if (octets != nullptr && *octets != nullptr) {
    MyFree((*octets)->bytes);
    MyFree(*octets);
    *octets = nullptr;
  }
  if (printerId != nullptr) {
    FreeId(*printerId);
    *printerId = nullptr;
  }
}

// Prefers a printer identifier for any platform over the plain octets, and fills at most one of
// the two outputs. A result of 0 with both null means that the printer has no identifier.
int32_t GetADeviceID(AccessorRef_T accessor, CvDPRef_T printer, CvDPOctetString** octets,
                     CvDPResourcePrinterId** printerId) {
  // Whatever the outputs point to is freed first, so callers must pass pointers that are null or
  // hold an earlier result.
  HeyFreeDeviceId(octets, printerId);
  if (accessor == nullptr || printer == nullptr || octets == nullptr || printerId == nullptr) {
    return -1;
  }
  HeldHandles held(accessor);
  const CvDPOid* wanted[] = {&kDeviceIdentifier, &kResourcePrinterIds};
  if (held.MakeOidSet(wanted) != 0 ||
      CvDPPrtGetAttributeSet(accessor, printer, held.oids, &held.set) != 0) {
    return -1;
  }
  const uint32_t wordBefore = accessor->errorWord;
  IdSearch search;
  CvDPASListAttrValues(accessor, held.set, &kResourcePrinterIds, TakeAnyPlatformId, &search);
  if (search.failed) return -1;
  if (search.found != nullptr) {
    *printerId = search.found;
    return 0;
  }
  accessor->errorWord = wordBefore;  // no 3.2.29 is no failure
  CvDPASAVPStruct cursor{};
  if (CvDPASSetAVPByAttributeId(accessor, held.set, &kDeviceIdentifier, &cursor) != 0) {
    accessor->errorWord = wordBefore;
    return 0;
  }
  const CvDPAttributeValue* value = cursor.value;
  // A value of another type or of length 0 is treated like a missing one and is not an error.
  if (value == nullptr || value->type != 56 || value->octets.length == 0) return 0;
  auto* out = static_cast<CvDPOctetString*>(HeyMallocChecked(sizeof(CvDPOctetString)));
  if (out == nullptr) return -1;
  out->length = value->octets.length;
  out->bytes = static_cast<uint8_t*>(HeyMallocChecked(out->length));
  if (out->bytes == nullptr) {
    MyFree(out);
    return -1;
  }
  std::memcpy(out->bytes, value->octets.bytes, out->length);
  *octets = out;
  return 0;
}

// Reduces the identifier to one local text: the octets, else the name of the printer identifier,
// else kDefaultDeviceId. A printer without any identifier therefore still gets a text that
// extensions can be asked about. The old text is freed first, so it must be null or come from an
// earlier call.
int32_t GetADeviceID(AccessorRef_T accessor, CvDPRef_T printer, char** text) {
  if (text == nullptr) return -1;
  MyFree(*text);
  *text = nullptr;
  CvDPOctetString* octets = nullptr;
  CvDPResourcePrinterId* id = nullptr;
  if (GetADeviceID(accessor, printer, &octets, &id) != 0) return -1;
  int32_t result = 0;
  if (octets != nullptr) {
    *text = static_cast<char*>(HeyMallocChecked(octets->length + 1));
    if (*text == nullptr) {
      result = -1;
    } else {
      std::memcpy(*text, octets->bytes, octets->length);
      (*text)[octets->length] = '\0';
    }
  } else if (id != nullptr) {
    // The size is in bytes and the conversion wants 16-bit units, so a size of 12 means 6 units.
    if (HeyUnicodeToLocalN(accessor, id->name.text, static_cast<int32_t>(id->name.size / 2),
                           text) != 0) {
      result = -1;
    }
  } else {
    const size_t n = std::strlen(kDefaultDeviceId) + 1;
    *text = static_cast<char*>(HeyMallocChecked(n));
    if (*text == nullptr) {
      result = -1;
    } else {
      std::memcpy(*text, kDefaultDeviceId, n);
    }
  }
  HeyFreeDeviceId(&octets, &id);
  return result;
}

// Tries the remembered module first, then the modules found, and last the fallback module. With
// search 0, or when the device identifier can't be read, it goes straight to the fallback.
int32_t Get3rdPartyDllProcAddr(AccessorRef_T accessor, CvDPRef_T printer, int32_t search,
                               VeskSnapinProc_T* proc, HMODULE* module) {
  if (proc == nullptr || module == nullptr) return -1;
  *proc = nullptr;
  *module = nullptr;
  const std::string nls = NlsDirectory();
  OwnedText deviceId;
  if (search != 0 && GetADeviceID(accessor, printer, &deviceId.text) == 0) {
    OwnedText remembered;
    bool present = false;
    if (ReadExtensionName(accessor, printer, &remembered.text, &present) == 0 &&
        remembered.text != nullptr && remembered.text[0] != '\0') {
      HeldModule candidate;
      if (candidate.Load(remembered.text, kVeskSnapinProcName, kSnapinNlsDirectory, nls)) {
        auto entry = candidate.Entry<VeskSnapinProc_T>();
        // The extension is told its language directory before it gets any question.
        AskAdmin(entry, kSnapinNlsDirectory, nls.c_str());
        // A remembered module may stay if it supports the device or if it accepts the printer; a
        // module met in the search below has to support the device.
        if (AskAdmin(entry, kSnapinSupportsDevice, deviceId.text) == 1 ||
            AskAdmin(entry, kSnapinAcceptsPrinter, nullptr) == 1) {
          *proc = entry;
          *module = candidate.Release();
          return 0;
        }
      }
      // Gone, broken or no longer serving this printer: forget it and search again.
      StoreExtensionName(accessor, printer, "");
    }

    // One less than the maximum is asked for, which leaves room for the fallback module appended
    // as the last candidate. It is appended only if others were found; otherwise the code after
    // the search loads it anyway.
    FoundNames found(kMaxExtensionCandidates - 1);
    std::vector<std::string> candidates(found.names, found.names + found.count);
    if (!candidates.empty()) candidates.emplace_back(kVeskFallbackModule);
    for (const std::string& name : candidates) {
      HeldModule candidate;
      if (!candidate.Load(name, kVeskSnapinProcName, kSnapinNlsDirectory, nls)) continue;
      auto entry = candidate.Entry<VeskSnapinProc_T>();
      AskAdmin(entry, kSnapinNlsDirectory, nls.c_str());
      if (AskAdmin(entry, kSnapinSupportsDevice, deviceId.text) != 1) continue;
      *proc = entry;
      *module = candidate.Release();
      return StoreExtensionName(accessor, printer, name.c_str()) == 0 ? 0 : -1;
    }
  }

  // Here the fallback is taken without asking whether it supports the device, and its name is not
  // remembered for the printer.
  HeldModule fallback;
  if (!fallback.Load(kVeskFallbackModule, kVeskSnapinProcName, kSnapinNlsDirectory, nls)) {
    return -1;
  }
  *proc = fallback.Entry<VeskSnapinProc_T>();
  *module = fallback.Release();
  return 0;
}

// Works in three ways: a module already loaded is only asked again, a given module name is the
// only one tried, and otherwise the found modules are tried in order. The caller must set the
// module handle before the call, because a non-null one selects the first way.
int32_t GetUserSnapin(AccessorRef_T accessor, CvDPRef_T printer, VeskUserSnapinProc_T* proc,
                      HMODULE* module, char* moduleName, size_t nameSize, intptr_t argument,
                      uint32_t* handle) {
  if (proc == nullptr || module == nullptr) return -1;
  OwnedText deviceId;
  if (GetADeviceID(accessor, printer, &deviceId.text) != 0) return -1;

  if (*module != nullptr) {
    // The module stays loaded whatever it answers, since it already belongs to the caller.
    return *proc != nullptr && AskUser(*proc, argument, deviceId.text, handle) == 1 ? 0 : -1;
  }
  *proc = nullptr;
  if (moduleName != nullptr && moduleName[0] != '\0') {
    HeldModule candidate;
    if (!candidate.Load(moduleName, kVeskUserSnapinProcName, kSnapinUserSupports,
                        deviceId.text)) {
      return -1;
    }
    auto entry = candidate.Entry<VeskUserSnapinProc_T>();
    if (AskUser(entry, argument, deviceId.text, handle) != 1) return -1;
    *proc = entry;
    *module = candidate.Release();
    return 0;
  }

  FoundNames found(kMaxExtensionCandidates);
  for (int i = 0; i < found.count; ++i) {
    HeldModule candidate;
    if (!candidate.Load(found.names[i], kVeskUserSnapinProcName, kSnapinUserSupports,
                        deviceId.text)) {
      continue;
    }
    auto entry = candidate.Entry<VeskUserSnapinProc_T>();
    if (AskUser(entry, argument, deviceId.text, handle) != 1) continue;
    // Reports which module was chosen; a later call with this buffer and a null module handle then
    // loads that module directly instead of searching.
    CopyName(moduleName, nameSize, found.names[i]);
    *proc = entry;
    *module = candidate.Release();
    return 0;
  }
  return -1;
}

namespace {

// The text after the first "=" of the directory object's "Host Device" (or all of it).
void ReadHostDevice(AccessorRef_T accessor, CvDSContext_T context, const char* name,
                    char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  out[0] = '\0';
  char16_t value[257] = {};  // 514 bytes
  if (GetDSObjectAttrVal(accessor, context, name, u"Host Device", value, sizeof value) != 0) {
    return;
  }
  // The attribute may fill the whole buffer, so the last unit is forced to zero before the scan
  // below relies on a terminator.
  value[256] = u'\0';
  const char16_t* text = value;
  for (const char16_t* p = value; *p != u'\0'; ++p) {
    // Only the first "=" counts: "A=B=C" gives "B=C", and a text without one is kept whole.
    if (*p == u'=') {
      text = p + 1;
      break;
    }
  }
  char* local = nullptr;
  if (HeyUnicodeToLocal(accessor, text, &local) != 0) return;
  CopyName(out, size, local);
  MyFree(local);
}

// Whether the directory object `name` of `type` has a value of attribute `entry`, and the
// value when it is an identifier.
bool ReadEntry(AccessorRef_T accessor, const char* name, uint32_t type, uint32_t entry,
               CvDPOid* oid, int32_t* status) {
  HeldHandles held(accessor);
  const CvDPOid* wanted[] = {CvDPAttrTableOid(accessor, entry)};
  *status = -1;
  if (wanted[0] == nullptr) return false;
  if ((*status = held.MakeOidSet(wanted)) != 0) return false;
  if ((*status = held.OpenNameService(name, type)) != 0) return false;
  if ((*status = CvDPNSrvObjGetAttributeSet(accessor, held.nameService, held.oids, &held.set)) !=
      0) {
    return false;
  }
  CvDPASAVPStruct cursor{};
  // An attribute that is there but holds an empty value is treated as absent.
  if (CvDPASSetAVPByAttributeId(accessor, held.set, wanted[0], &cursor) != 0 ||
      cursor.value == nullptr || cursor.value->type == kCvDPTypeEmpty) {
    *status = -1;
    return false;
  }
  *status = 0;
  // The output is written only for an identifier value, so callers start with an empty one, which
  // can then be told from a real match by its length.
  if (oid != nullptr && cursor.value->type == kCvDPTypeOid && cursor.value->oid.oid != nullptr) {
    *oid = *cursor.value->oid.oid;
  }
  return true;
}

int Box(uint32_t title, uint32_t message, AccessorRef_T accessor) {
  return MessageERR(nullptr, VeskResourceModule(), 0, title, message, kExclamation, nullptr,
                    nullptr, nullptr, 0, accessor);
}

}  // namespace

// Returns 1 only if the directory entry has the expected attribute and the service behind the
// object also answers. The printer case explains a 0 to the user in a message box, while the other
// cases return it silently.
int32_t BPC_MyIsObjectRunning(AccessorRef_T accessor, CvDSContext_T context, uint32_t type,
                              const char* objectName, CvDPRef_T object, char* hostDevice,
                              size_t hostDeviceSize) {
  if (accessor == nullptr || objectName == nullptr) return 0;
  // Directory names are used with a leading dot: "P1.Org" becomes ".P1.Org", and a name that
  // already has one is unchanged.
  const std::string name = objectName[0] == '.' ? objectName : std::string(".") + objectName;
  int32_t status = 0;
  switch (type) {
    case kRunningBroker:
      // Only the presence of the network address matters here, so no output is passed for its
      // value.
      if (!ReadEntry(accessor, name.c_str(), kCvDPNSrvBroker, kCvDPAttrNetworkAddress, nullptr,
                     &status) ||
          CvDPBrkGetConnectionStatus(accessor, object) != 0) {
        return 0;
      }
      ReadHostDevice(accessor, context, name.c_str(), hostDevice, hostDeviceSize);
      return 1;
    case kRunningPrinter: {
      // The printer case never looks up a host, so the buffer is emptied to keep an old name from
      // being taken for this printer's.
      if (hostDevice != nullptr && hostDeviceSize > 0) hostDevice[0] = '\0';
      CvDPOid protocol{};
      if (!ReadEntry(accessor, name.c_str(), kCvDPNSrvPrinter, kCvDPAttrAgentProtocol, &protocol,
                     &status)) {
        Box(kStrTitle, kStrNoProtocol, accessor);
        return 0;
      }
      // The standard job format (ISO/IEC 10175 1.0.10175.1.0.0.6.30.5) has nothing to run.
      CvDPOid standard{};
      const uint32_t arcs[] = {1, 0, 10175, 1, 0, 0, 6, 30, 5};
      CvDPOidFromArcs(arcs, 9, &standard);
      // The lengths are compared first, so that memcmp covers two identifiers of the same size and
      // a mere common beginning doesn't count as equal.
      if (protocol.length == standard.length &&
          std::memcmp(protocol.arcs, standard.arcs, standard.length) == 0) {
        Box(kStrStandardTitle, kStrStandardFormat, nullptr);
        return 0;
      }
      CvDPASRef_T set = nullptr;
      if (CvDPPrtGetStatus(accessor, object, &set) != 0) {
        Box(kStrTitle, kStrNoStatus, accessor);
        return 0;
      }
      // The status was fetched only to see that the printer answers; its contents aren't examined
      // and the set is released at once.
      CvDPASReleaseRef(accessor, &set);
      return 1;
    }
    case kRunningManager: {
      CvDPOid state{};
      const CvDPOid running = CvDPServiceOid(1, 9, 1);
      // The state in the directory alone is not enough: it must equal the running identifier, and
      // the manager's connection must then answer too. The checks run in this order, so the
      // manager is contacted only if the directory says it is running.
      if (!ReadEntry(accessor, name.c_str(), kCvDPNSrvManager, kCvDPAttrManagerState, &state,
                     &status) ||
          state.length != running.length ||
          std::memcmp(state.arcs, running.arcs, running.length) != 0 ||
          CvDPPsmGetConnectionStatus(accessor, object) != 0) {
        return 0;
      }
      ReadHostDevice(accessor, context, name.c_str(), hostDevice, hostDeviceSize);
      return 1;
    }
    default:
      return 0;
  }
}
