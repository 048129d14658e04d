// The notification family of a broker: references made from the broker's full name, and
// the users' event handling profiles that its printers keep.
#pragma once

#include <cstdint>

#include "printsvc/CvDPTypes.h"

// Makes a reference to the notification service of the broker whose full name is
// `name->name` (directory or service name, case-blind); `name->secondPart`, when given,
// must be the tree's name. Unknown brokers: kCvDPErrNoSuchObject. Out: *out, released with
// CvDPNtfyReleaseRef or CvDPNtfyDestroyRef.
CvDPStatus CvDPNtfyCreateRefBasedOnFQN(AccessorRef_T accessor, const CvDPFullName* name,
                                      CvDPRef_T* out);
CvDPStatus CvDPNtfyReleaseRef(AccessorRef_T accessor, CvDPRef_T* ref);
CvDPStatus CvDPNtfyDestroyRef(AccessorRef_T accessor, CvDPRef_T* ref);

// Which profiles a listing gives: `select` 0 all of them; 1 those whose owner is
// `owner` when `ownerForm` is 2 (a directory name, typed or typeless, leading "."
// allowed; compared case-blind), or those without owner for any other form. The words
// after the owner are the library's and stay 0.
inline constexpr uint32_t kCvDPProfileSelectAll = 0;
inline constexpr uint32_t kCvDPProfileSelectOwner = 1;
inline constexpr uint32_t kCvDPProfileOwnerName = 2;
struct CvDPProfileSelection {
  uint32_t select;
  uint32_t ownerForm;
  CvDPText owner;
  uint32_t reserved[5];
};

// One listed profile: its id, a profile reference to it (the library's, live only for the
// callback; CvDPNtfyRemoveProfile accepts it), its delivery method (form 1 an OID, form 2
// a name: the name-or-OID kinds) and its owner (size 0 when it has none).
struct CvDPProfileListItem {
  uint32_t profileId;
  CvDPRef_T profile;
  CvDPNameOrOid method;
  CvDPText owner;
};

// Lists the profiles that `selection` picks (null: all) with (index, count,
// CvDPProfileListItem*) items; see CvDPLib.h. `ref` is a notification reference (the
// profiles of every printer that uses the broker's service) or a printer reference (that
// printer's profiles). A service that does not answer: kCvDPErrNoConnection. Profiles may
// be removed from the callback.
CvDPStatus CvDPNtfyListProfiles(AccessorRef_T accessor, CvDPRef_T ref,
                                const CvDPProfileSelection* selection,
                                CvDPListCallback_T callback, void* context);

// Makes a profile reference to profile `profileId` of the printer behind `printer`. An id
// the printer does not hold: kCvDPErrNoSuchObject. Out: *out, released with
// CvDPNtfyReleaseProfileRef.
CvDPStatus CvDPNtfyCreateProfileRefBOP(AccessorRef_T accessor, CvDPRef_T printer,
                                       uint32_t profileId, CvDPRef_T* out);
CvDPStatus CvDPNtfyReleaseProfileRef(AccessorRef_T accessor, CvDPRef_T* profile);
// The id of the profile behind a profile reference.
CvDPStatus CvDPNtfyGetProfileId(AccessorRef_T accessor, CvDPRef_T profile, uint32_t* id);

// Removes the profile behind `profile` from its printer; the reference stays the caller's.
// A profile already gone: kCvDPErrNoSuchObject. The change is saved with the world.
CvDPStatus CvDPNtfyRemoveProfile(AccessorRef_T accessor, CvDPRef_T profile);

// A delivery method as the notification service describes it: its identifier (a
// name-or-OID: kind 1 an OID, kind 2 a name), its name and the second text the service
// keeps with it (empty when none).
struct CvDPNtfyMethodInfo {
  CvDPNameOrOid method;
  CvDPText name;
  CvDPText secondText;
};

// Every language selector these calls take; the service keeps its texts in one language.
inline constexpr int32_t kCvDPNtfyAnyLanguage = -1;

// Lists the delivery methods the service behind `ref` offers, in its order, with (index,
// count, CvDPNtfyMethodInfo*) items; see CvDPLib.h. A service that does not answer
// (broker not running, service disabled): kCvDPErrNoConnection.
CvDPStatus CvDPNtfyListMethods(AccessorRef_T accessor, CvDPRef_T ref, int32_t language,
                               CvDPListCallback_T callback, void* context);

// Makes the service offer the delivery method named `name` (case-blind): a method it knows
// but does not offer is offered again with its identifier and texts; an unknown name
// becomes a new method identified by that name. A method already offered:
// kCvDPErrMethodOffered. Out: *method, the method's identifier (a type-38 payload freed with
// CvDPAUtilFreeDataType). Saved with the world; undone when it cannot be saved.
inline constexpr uint32_t kCvDPErrMethodOffered = 0xE0101;
CvDPStatus CvDPNtfyAddMethod(AccessorRef_T accessor, CvDPRef_T ref, const CvDPText* name,
                             CvDPNameOrOid** method);

// Stops offering the method identified by `method`. A method not offered:
// kCvDPErrNoSuchObject. Saved with the world; undone when it cannot be saved.
CvDPStatus CvDPNtfyRemoveMethod(AccessorRef_T accessor, CvDPRef_T ref,
                                const CvDPNameOrOid* method);

// Makes a reference to the offered method identified by `method` of the service behind
// `ref`. A method not offered: kCvDPErrNoSuchObject. Out: *out, released with
// CvDPNtfyReleaseMethodInfoRef.
CvDPStatus CvDPNtfyCreateMethodInfoRef(AccessorRef_T accessor, CvDPRef_T ref,
                                       const CvDPNameOrOid* method, int32_t language,
                                       CvDPRef_T* out);
CvDPStatus CvDPNtfyReleaseMethodInfoRef(AccessorRef_T accessor, CvDPRef_T* info);

// The delivery information of the method behind `info`. Out: *out, one block freed with
// CvDPLibFree. A method no longer offered: kCvDPErrNoSuchObject.
CvDPStatus CvDPNtfyGetDeliveryMethodInfo(AccessorRef_T accessor, CvDPRef_T info,
                                         CvDPNtfyMethodInfo** out);

// ---------------------------------------------------------------------------------------
// Events, prompts and building profiles.

struct CvDPOidSet;
struct CvDPAttrSet;

// One group of events a printer can report: the event object's class identifier, the
// event class (1, 2 or 3) and an attribute set whose attributes are the events' identifiers
// (without values). The set and the identifier are the library's, live only for the
// callback.
struct CvDPNtfySupportedEvents {
  CvDPOid* eventObject;
  uint32_t eventClass;
  CvDPAttrSet* events;
};

// Lists what the printer behind `printer` can report, one item per event object and class
// that has events, with (index, count, CvDPNtfySupportedEvents*) items. A printer whose
// notification service cannot be reached: kCvDPErrNoConnection.
CvDPStatus CvDPNtfyGetSupportedEvents(AccessorRef_T accessor, CvDPRef_T printer,
                                      CvDPListCallback_T callback, void* context);

// A prompt of a delivery method: the text shown to the user, four prompt words and the kind
// of the parameter the user's entry makes.
struct CvDPNtfyPrompt {
  CvDPText text;
  uint32_t words[4];
  uint32_t parameterKind;
};

// Lists the prompts of the method behind a method-information reference, in order, with
// (index, count, CvDPNtfyPrompt*) items. A method no longer offered: kCvDPErrNoSuchObject.
CvDPStatus CvDPNtfyListPrompts(AccessorRef_T accessor, CvDPRef_T info,
                               CvDPListCallback_T callback, void* context);

// One parameter of a delivery address (24 bytes). `kind` says which member holds the entry:
// 0 to 7 `text` (a further word, a count of 16-bit characters and the characters), 8 to 12,
// 16 and 17 `octets` (a byte count and the bytes), 13 and 14 `numbers`, 15 `wordOctets`
// (a word, a byte count and the bytes). Kinds above 17 are refused.
inline constexpr uint32_t kCvDPNtfyMaxParameterKind = 17;
struct CvDPNtfyTextEntry {
  uint32_t word;
  uint32_t count;
  char16_t* chars;
};
struct CvDPNtfyOctetsEntry {
  uint32_t count;
  uint8_t* bytes;
};
struct CvDPNtfyWordOctetsEntry {
  uint32_t word;
  uint32_t count;
  uint8_t* bytes;
};
struct CvDPNtfyParameter {
  uint32_t kind;
  union {
    CvDPNtfyTextEntry text;
    CvDPNtfyOctetsEntry octets;
    uint32_t numbers[4];
    CvDPNtfyWordOctetsEntry wordOctets;
  };
};
static_assert(sizeof(CvDPNtfyParameter) == 24);

// What a new profile is made from. `first` is the profile's id when it is stored already
// (CvDPNtfyModifyProfile writes that profile), otherwise any value; `ownerForm` 2 with
// `owner` a directory name gives the profile that owner, any other form none. `language`
// is the method-information selector; `method` the delivery method.
struct CvDPNtfyProfileRecord {
  uint32_t first;
  uint32_t ownerForm;
  CvDPText owner;
  uint32_t reserved1[2];
  int32_t language;
  CvDPNameOrOid method;
  uint32_t reserved2[5];
};

// Makes a new profile of the printer behind `printer` from `record`, without events or
// address, held only by the reference until it is added. Out: *out, released with
// CvDPNtfyReleaseProfileRef.
CvDPStatus CvDPNtfyCreateProfileRef(AccessorRef_T accessor, CvDPRef_T printer,
                                    const CvDPNtfyProfileRecord* record, CvDPRef_T* out);

// The selection of an event object that a caller may add with its events (32 bytes); the
// words are the service's and only recorded.
struct CvDPNtfyObjectSelection {
  uint32_t words[8];
};

// Adds to a profile made by CvDPNtfyCreateProfileRef the events of `events` (an OID set,
// not empty) of event object `eventObject` in `eventClass` (1 to 3). `selection` may be
// null.
CvDPStatus CvDPNtfyAddDetailEventObject(AccessorRef_T accessor, CvDPRef_T profile,
                                        uint32_t eventClass, const CvDPOid* eventObject,
                                        CvDPOidSet* events,
                                        const CvDPNtfyObjectSelection* selection);

// Replaces the delivery address of a profile made by CvDPNtfyCreateProfileRef by copies of
// `count` parameters.
CvDPStatus CvDPNtfySetDeliveryAddress(AccessorRef_T accessor, CvDPRef_T profile,
                                      const CvDPNtfyParameter* parameters, uint32_t count);

// Stores a profile made by CvDPNtfyCreateProfileRef on its printer under a new id. Out:
// *profileId. A printer whose notification service cannot be reached:
// kCvDPErrNoConnection. Saved with the world; undone when it cannot be saved.
CvDPStatus CvDPNtfyAddProfile(AccessorRef_T accessor, CvDPRef_T profile, uint32_t* profileId);

// Replaces the stored profile whose id is the record's `first` word by the events and
// address of `profile`. No stored profile of that id: kCvDPErrNoSuchObject. Saved with the
// world; undone when it cannot be saved.
CvDPStatus CvDPNtfyModifyProfile(AccessorRef_T accessor, CvDPRef_T profile);

// ---------------------------------------------------------------------------------------
// Reading a profile: a listed one, a stored one (CvDPNtfyCreateProfileRefBOP) or one made
// by CvDPNtfyCreateProfileRef (also as a value of type 55 of an attribute set).

// The profile's delivery method. Out: *method, one block freed with CvDPLibFree.
CvDPStatus CvDPNtfyGetProfileMethod(AccessorRef_T accessor, CvDPRef_T profile,
                                    CvDPNameOrOid** method);

// How a profile selects the events of one event object: form 0 all of its events, form 1
// all of `eventClass`, form 2 the `eventCount` `events` of `eventClass`.
struct CvDPNtfyEventSelection {
  CvDPOid* eventObject;
  uint32_t form;
  uint32_t eventClass;
  uint32_t eventCount;
  CvDPOid* events;
};

// Lists the profile's event selections with (index, count, CvDPNtfyEventSelection*) items,
// live only for the callback.
CvDPStatus CvDPNtfyListEventSelections(AccessorRef_T accessor, CvDPRef_T profile,
                                       CvDPListCallback_T callback, void* context);

// Lists the profile's delivery address, in prompt order, with (index, count,
// CvDPNtfyParameter*) items, live only for the callback.
CvDPStatus CvDPNtfyListDeliveryAddress(AccessorRef_T accessor, CvDPRef_T profile,
                                       CvDPListCallback_T callback, void* context);

// ---------------------------------------------------------------------------------------
// Program notification: profiles whose events the library delivers to a callback of the
// program that added them. Such a profile lives in the process that added it (it is not
// stored with the world and ends with the process or CvDPNtfyRemoveProfile).
//
// Events a printer reports to them, by what happened (event class 1: a job came or went;
// 2: a job changed; 3: the queue's order changed):
//   job event object (own prefix followed by arc 1, 1.3.6.1.4.1.32473.1.2.1):
//     a job arrived (submitted, copied or moved in)       own 23.2.107
//     the order of the queue changed (reorder, promote,
//       interrupt)                                         own 23.2.108
//     completed and gone                                   1.0.10175.1.0.0.6.121.0
//     cancelled                                            1.0.10175.1.0.0.6.121.1
//     a retained job's retention ended                     1.0.10175.1.0.0.6.121.2
//     moved to another printer                             1.0.10175.1.0.0.6.124.3
//     gone, reported by a reloaded state file              1.0.10175.1.0.0.6.124.0
//     its attributes changed                               1.0.10175.1.0.0.6.124.5
//     paused                                               1.0.10175.1.0.0.6.123.0
//     resumed (held or paused job made pending)            1.0.10175.1.0.0.6.123.1
//     started or stopped printing, completed and retained  1.0.10175.1.0.0.6.123.2
//   (the pages a printing job has printed are read with CvDPJobGetStatus; no event is
//   raised for each page)
//   printer event class (own prefix followed by arc 3, in any event class): a detail event
//     on the printer state attribute own 3.2.50 whenever the printer's state changes, with
//     the new state level as its value (1 idle or printing, 2 paused, 3 shut down or
//     disabled).

// The event-handling profile record a program profile is made from: 19 words, pointers
// taking their own size. Every word not named is 0.
struct CvDPEventHandlingProfile {
  uint32_t scope;               // 0 a printer known by directory name, 1 by address
  uint32_t consumerNameKind;    // 2
  uint32_t consumerNameLength;  // bytes of consumerName, terminator included
  char16_t* consumerName;       // the user the events are for (a directory name)
  uint32_t reserved5;
  uint32_t reserved6;
  int32_t reserved7;            // -1
  uint32_t deliveryMethodKind;  // 1: an OID record
  uint32_t deliveryMethodLength;  // its byte length (length byte + 2)
  CvDPOid* deliveryMethod;      // program delivery, 1.3.6.1.4.1.32473.1.1.10.7
  uint32_t reserved11;
  uint32_t reserved12;
  uint32_t consumerDataLength;  // at most kCvDPNtfyConsumerDataMax bytes
  void* consumerData;           // handed back in every event (e.g. a window handle)
  uint32_t reserved15;
  uint32_t reserved16;
  uint32_t reserved17;
  uint32_t reserved18;
  uint32_t reserved19;
};
inline constexpr uint32_t kCvDPNtfyConsumerDataMax = 16;

// Makes a new program profile of the printer behind `printer` from `record` (copied), with
// no events yet. The delivery method must be the program method; a missing consumer name
// or consumer data longer than kCvDPNtfyConsumerDataMax: kCvDPErrBadArgument. Out: *out,
// released with CvDPNtfyReleaseProfileRef.
CvDPStatus CvDPNtfyCreateProfileRef(AccessorRef_T accessor, CvDPRef_T printer,
                                    const CvDPEventHandlingProfile* record, CvDPRef_T* out);

// Adds to a profile made by CvDPNtfyCreateProfileRef every event of `eventClass` (1 to 3)
// of the event object `eventObject` (e.g. the job object: the own prefix followed by arc
// 1). `selection` may be null.
CvDPStatus CvDPNtfyAddObjectEventObject(AccessorRef_T accessor, CvDPRef_T profile,
                                        uint32_t eventClass, const CvDPOid* eventObject,
                                        const CvDPNtfyObjectSelection* selection);

// One event as the callback gets it (the library's, live only for the call).
inline constexpr uint32_t kCvDPNtfyObjectEvent = 1;
inline constexpr uint32_t kCvDPNtfyDetailEvent = 2;
struct CvDPNtfyEvent {
  uint32_t kind;        // kCvDPNtfyObjectEvent or kCvDPNtfyDetailEvent
  uint32_t profileId;   // the profile it was delivered for
  CvDPOid eventId;      // object events: the event's identifier (table above)
  CvDPOid eventObject;  // the job object, or for detail events the printer event class
  uint32_t jobId;       // object events: the job; 0 for detail events
  CvDPOid attribute;    // detail events: the attribute that changed (own 3.2.50)
  uint32_t newValue;    // detail events: its new value (the printer's state level)
  uint32_t consumerDataLength;
  uint8_t consumerData[kCvDPNtfyConsumerDataMax];  // the profile's consumer data
};

// The callback of a program profile: (the accessor that added it, the printer reference
// the profile was made for, exactly as given to CvDPNtfyCreateProfileRef, the context
// given to CvDPNtfyAddProfile, the event). Called on the library's notification thread (or
// at once on the changing thread when delivery is synchronous, see
// NotificationDispatcher); it must not call the library. Its result is ignored.
using CvDPNtfyCallback_T = int32_t (*)(AccessorRef_T accessor, CvDPRef_T printer,
                                       void* context, const CvDPNtfyEvent* event);

// Adds a program profile made by CvDPNtfyCreateProfileRef (from a
// CvDPEventHandlingProfile) with its callback; its id is then read with
// CvDPNtfyGetProfileId on the same reference. A printer whose notification service cannot
// be reached (broker down, notification disabled or not available on the printer):
// kCvDPErrNoConnection. A profile with no events, or a null callback: kCvDPErrBadArgument.
// CvDPNtfyCreateProfileRefBOP and CvDPNtfyRemoveProfile work on it like on any profile;
// the callback is not called once CvDPNtfyRemoveProfile has returned.
CvDPStatus CvDPNtfyAddProfile(AccessorRef_T accessor, CvDPRef_T profile,
                              CvDPNtfyCallback_T callback, void* context);
