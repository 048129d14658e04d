// One printer's notification choices for one user: the delivery methods its notification
// service offers (with their prompts), the events the printer reports, grouped by event
// object and event class, and which of them each method delivers. Reads and writes the
// user's event handling profiles, turns them into and out of an attribute value (type 55),
// and for the log-file method makes the log file and grants the broker rights on it.
//
// Results: 0, a client-library status passed on, or -1 after recording an error in the
// accessor (module "notiguts"). -1218 is recorded when the notification service could not
// be reached at construction.
#pragma once

#include <cstdint>

#include "core/HeyList.h"
#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPNtfy.h"
#include "printsvc/CvDPTypes.h"

// One parameter of a method's delivery address (payload of a kind-12 item): the prompt's
// text (owned local string), its four words, and the user's entry. The entry's characters
// or bytes are owned (MyMalloc).
struct NotiParameter {
  char* displayText = nullptr;
  uint32_t promptWords[4] = {};
  CvDPNtfyParameter value{};
};

// One event (payload of a kind-10 item): its display text, an owned copy of its OID and
// its index into every method's selection array.
struct NotiEvent {
  char* displayName = nullptr;
  CvDPOid* oid = nullptr;
  int32_t index = 0;
};

// One event group (payload of a kind-9 item): display text, class OID copy and the events
// of classes 1, 2 and 3.
struct NotiEventObject {
  char* displayName = nullptr;
  CvDPOid* classOid = nullptr;
  HeyList* events[3] = {};
};

// One delivery method (payload of a kind-8 item).
struct NotiMethod {
  CvDPNameOrOid method{kCvDPNameOrOidName, {}};  // owned copy
  char* displayName = nullptr;
  void* buffer = nullptr;        // owned, freed with the record
  int32_t selector = -1;         // method-information selector
  HeyList* parameters = nullptr; // kind 12, one per prompt; null without prompts
  HeyList* eventObjects = nullptr;  // borrowed: the list's event-object list
  int32_t eventCount = 0;
  uint32_t* selection = nullptr;    // eventCount words, 1 = delivered
};

class NotiProfileList {
 public:
  // Borrows both. Makes the notification service reference from the printer and reads the
  // methods and events; failures only leave IsSupported() 0.
  NotiProfileList(AccessorRef_T accessor, CvDPRef_T printer);
  ~NotiProfileList();
  NotiProfileList(const NotiProfileList&) = delete;
  NotiProfileList& operator=(const NotiProfileList&) = delete;

  // Rebuilds methods, prompts, events and the (empty) profile-id list.
  int32_t GetSupported();
  // Reads the profiles of `userName` (local directory name; null: profiles without owner).
  int32_t GetUserProfile(const char* userName);
  // Writes the user's profiles: modifies those with an id, adds those with enabled events.
  int32_t ModifyUserProfile();
  // Removes the user's stored profiles (those with an id).
  int32_t RemoveUserProfile();
  // Adds own attribute 0.2.0 with one type-55 value per method with enabled events.
  int32_t ProfileListToASRef(CvDPASRef_T set);
  // Reads the type-55 values of 0.2.0 into the methods; no such attribute is success.
  int32_t ASRefToProfileList(CvDPASRef_T set);
  // Log-file method: creates the log file's folders on the server and makes the broker a
  // trustee of them. -1 without recording when the method or its two parameters are absent.
  int32_t GrantFileRights();
  // Log-file method with enabled events: grants rights and opens or creates the log file.
  int32_t CheckLogFile();

  // Enabled flags. `value` is stored as given (1 delivered, 0 not).
  int32_t SetNotify(const CvDPNameOrOid* method, const CvDPOid* eventObject, uint32_t value);
  int32_t SetNotify(const CvDPNameOrOid* method, const CvDPOid* eventObject, uint32_t eventClass,
                    uint32_t value);
  int32_t SetNotify(const CvDPNameOrOid* method, const char* eventObject, uint32_t eventClass,
                    uint32_t value);
  int32_t SetNotify(const CvDPNameOrOid* method, const CvDPOid* eventObject, uint32_t eventClass,
                    const CvDPOid* event, uint32_t value);
  int32_t SetNotify(const CvDPNameOrOid* method, const char* eventObject, uint32_t eventClass,
                    const char* event, uint32_t value);

  // Records owned by the list; null when not found.
  NotiMethod* Get(const CvDPNameOrOid* method);
  NotiEventObject* Get(const CvDPNameOrOid* method, const char* eventObject);
  NotiEventObject* Get(const CvDPNameOrOid* method, const CvDPOid* eventObject);
  NotiEvent* Get(const CvDPNameOrOid* method, const char* eventObject, uint32_t eventClass,
                 const char* event);
  NotiEvent* Get(const CvDPNameOrOid* method, const CvDPOid* eventObject, uint32_t eventClass,
                 const CvDPOid* event);

  // Stores a text entry for prompt `position` (0 the method's first prompt) of `method`:
  // for parameter kinds 0 to 7 the further word and a Unicode copy of `text`, for kinds 8
  // to 12 and 17 the text's bytes (`word` unused). 0x1000001 for an unknown method or
  // position, 0xA0007 for a prompt of another kind.
  int32_t SetParameterText(const CvDPNameOrOid* method, uint32_t position, uint32_t word,
                           const char* text);

  // Number of (event object, class) pairs with at least one enabled event.
  int32_t GetEventObjectCount(const NotiMethod* method) const;
  // Builds the profile of one method. Out: *profile, released with CvDPNtfyReleaseProfileRef.
  int32_t GetProfileRef(const CvDPNameOrOid* method, CvDPRef_T* profile);

  int32_t GetProfileIdList();
  int32_t CleanProfileIdList();
  int32_t SetProfileId(const CvDPNameOrOid* method, uint32_t id);
  int32_t GetProfileId(const CvDPNameOrOid* method, uint32_t* id);
  // Sets the flags and address parameters a profile (a profile reference) holds.
  int32_t ReadEventHandlingProfile(CvDPRef_T profile);
  // Frees methods and event records; event-object items stay without records.
  int32_t CleanList();

  int32_t IsSupported() const { return supported_; }
  int32_t GetStoredFlag() const { return stored_; }
  void SetStoredFlag(int32_t stored) { stored_ = stored; }
  const char* GetUserName() const { return userName_; }
  int32_t GetEnabledCount() const { return enabledCount_; }
  int32_t GetEventCount() const { return eventCount_; }
  HeyList& GetMethodList() { return methods_; }
  HeyList& GetEventObjectList() { return eventObjects_; }

 private:
  int32_t BuildProfile(const NotiMethod& method, uint32_t firstWord, CvDPRef_T* profile);
  int32_t SetNotifyOne(NotiMethod* method, NotiEvent* event, uint32_t value);
  // Records 0xB0003 at `line` for a lookup that found nothing; -1.
  int32_t NotFound(uint32_t line);
  int32_t ReadAddress(NotiMethod* method, uint32_t position, const CvDPNtfyParameter& in);
  // The id kept for `method` in *id (null when none is kept). A refused comparison is
  // returned, so that a known profile is never taken for a missing one.
  int32_t FindProfileId(const CvDPNameOrOid* method, uint32_t** id);
  // Adds the profile for `method` and keeps its id; everything the id needs is found and
  // allocated before the service is asked, so a stored profile is always known.
  int32_t AddProfile(const NotiMethod& method, CvDPRef_T profile);
  void FreeMethod(NotiMethod* method);
  void FreeEventObject(NotiEventObject* object);

  friend struct NotiListing;

  AccessorRef_T accessor_;
  CvDPRef_T printer_;
  char* userName_ = nullptr;
  uint32_t newProfile_ = 1;
  HeyList methods_;
  int32_t eventCount_ = 0;
  HeyList eventObjects_;
  HeyList profileIds_;
  [[maybe_unused]] uint32_t reserved_ = 0;  // kept for the record's shape
  int32_t stored_ = 0;
  CvDPRef_T notification_ = nullptr;
  int32_t supported_ = 0;
  HeyList* currentEvents_ = nullptr;
  int32_t enabledCount_ = 0;
};
