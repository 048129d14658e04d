/*
 * Ties object identifiers to their display texts and value types in tables built at compile time,
 * and searches them by identifier, by text or by enumeration value. The constexpr helpers at the
 * top build the rows, so each kind of row fills its fixed fields the same way. Searches by
 * identifier or text go through FindIf, which walks the well-known table and then the service's
 * own, so row order decides when two rows fit. Results are pointers into the tables, or null when
 * nothing fits, and callers never free them.
 */
#include "KnownIdentifiers.h"

#include <array>

#include "printsvc/CvDPAttrTable.h"
#include "printsvc/CvDPJob.h"
#include "printsvc/CvDPOid.h"

namespace vesk::printsvc {
namespace {

// Well-known attributes live under the attribute arc: 1.3.6.1.4.1.32473.1.2.50.<index>.
constexpr uint8_t kWellKnownArc = 50;

// The index is narrowed to 8 bits to serve as the last arc, so two indexes that differ by 256
// would give the same identifier. Index 90 gives the arcs {kCvDPAttributeArc, 50, 90}.
constexpr CvDPOid WellKnownOid(uint16_t index) {
  const uint8_t arcs[3] = {kCvDPAttributeArc, kWellKnownArc, static_cast<uint8_t>(index)};
  return CvDPServiceOidFromArcs(arcs, 3);
}

// `enumeration` is the index of the well-known entry whose identifier keys the value texts in
// kEnumerations, or -1 for none. It need not be the entry's own: entry 10 names itself, while
// entries 14 and 15 both name 15.
constexpr WellKnownEntry Entry(uint16_t index, const char16_t* text, uint16_t type, bool multi,
                               int16_t enumeration = -1) {
  return {index, {WellKnownOid(index), text, type, multi, true}, enumeration};
}

// An entry that names an identifier defined elsewhere (an own attribute, a state, a class).
constexpr WellKnownEntry Alias(uint16_t index, CvDPOid oid, const char16_t* text, uint16_t type,
                               bool multi, bool attribute = true) {
  // Here the index is only the place in the accessor's table; the identifier does not follow from
  // it. The two aliased identifiers, 3.2.29 and 1.9.3, have no row in kOwn, so their texts are
  // found through these entries alone.
  return {index, {oid, text, type, multi, attribute}, -1};
}

// For names that carry no value: type 0, and not marked as an attribute.
constexpr WellKnownEntry Identifier(uint16_t index, const char16_t* text) {
  return {index, {WellKnownOid(index), text, 0, false, false}, -1};
}

// The accessor's table. Value types follow how each attribute is read and written.
constexpr std::array kWellKnown = {
    Entry(3, u"Printer Make and Model", 1, false),
    Entry(4, u"Manager Name", 96, false),
    Entry(5, u"Printer Agent Version", 1, false),
    Entry(6, u"Color Supported", 34, false),
    Entry(9, u"Features Supported", 1, true),
    Entry(10, u"Speed Unit", 11, false, 10),
    Entry(11, u"Print Speed", 11, false),  // in entry 10's unit
    Entry(12, u"Resolution", 11, false),   // dots per inch
    Entry(13, u"Printer Agent Note", 6, false),
    Entry(14, u"Feature Count", 9, false, 15),
    Entry(15, u"Printer Features", 95, true, 15),
    Entry(17, u"Description", 3, false),
    Entry(18, u"Location", 1, false),
    Entry(19, u"Network Address", kCvDPTypeNetAddress, true),
    Entry(24, u"Directory Network Address", kCvDPTypeNetAddress, true),
    Entry(26, u"Host Device", 96, false),
    Entry(27, u"Manager State", 36, false),
    Entry(33, u"Server Name", 1, false),
    Entry(49, u"Broker Enabled", 9, false),
    Entry(50, u"Manager Version", 1, false),
    Entry(51, u"Operators", 96, true),
    Entry(52, u"Users", 96, true),
    Entry(53, u"Managers", 96, true),
    Entry(54, u"Printer Protocol", 36, false),
    Entry(57, u"Jobs Queued", 9, false),
    Identifier(65, u"Printer Events"),
    Identifier(67, u"Manager Defaults"),
    Identifier(68, u"Input Tray Defaults"),
    Identifier(70, u"Default Job Settings"),
    Identifier(71, u"Default Document Settings"),
    Identifier(72, u"Job Settings Locks"),
    Identifier(73, u"Document Settings Locks"),
    Identifier(78, u"Disable Printer"),
    Identifier(79, u"Enable Printer"),
    Identifier(80, u"Pause Printer"),
    Identifier(81, u"Resume Printer"),
    Alias(86, CvDPServiceOid(1, 9, 3), u"Not Responding", 0, false, false),
    Entry(89, u"Printer Agent Description", 3, false),
    Entry(90, u"Job Name", 6, false),
    Entry(91, u"Job Owner", 96, false),
    Entry(92, u"Job Priority", 57, false),
    Entry(94, u"Copy Count", 13, false),
    Entry(98, u"Printer Agent Location", 1, false),
    Entry(99, u"Printer Agent Identifier", 1, false),
    Entry(100, u"Printer State Reasons", kCvDPTypeStateReason, true),
    Entry(101, u"Printer Agent Comment", 1, false),
    Entry(102, u"Printer Agent Contact", 1, false),
    Entry(103, u"Resource Service Name", 96, false),
    // The default drivers are the own list attribute 3.2.29 under another name.
    Alias(104, CvDPOwnOid(3, 2, 29), u"Default Drivers", kCvDPTypeResourcePrinterId, true),
    Entry(108, u"Printer State Level", 9, false),
    Entry(109, u"Printer State", 36, false),
    Entry(111, u"Medium Name", 38, false),
    Entry(113, u"Job State", 36, false),
    Entry(115, u"Submission Time", 10, false),
    Entry(118, u"Job State Reasons", 36, true),
    Entry(119, u"Job Size", 9, false),
    Entry(120, u"Printer Ready", 34, false),
};
// Checking the last row covers the whole table only because the rows stand in ascending index
// order. A new row has to go in at its place, or an index past the limit could slip by.
static_assert(kWellKnown.back().index < kCvDPAttrTableSize);

// The three arcs are the last ones of the identifier. The row is marked as an attribute whatever
// its type, so the job list events, with type 0, carry that mark as well.
constexpr KnownIdentifier Own(uint8_t a, uint8_t b, uint8_t c, const char16_t* text,
                              uint16_t type, bool multi) {
  return {CvDPOwnOid(a, b, c), text, type, multi, true};
}

// Takes three arcs like Own but starts from the service's arc instead of the attribute arc, and
// makes a row with no value type.
constexpr KnownIdentifier Service(uint8_t a, uint8_t b, uint8_t c, const char16_t* text) {
  return {CvDPServiceOid(a, b, c), text, 0, false, false};
}

constexpr KnownIdentifier Iso(uint8_t a, uint8_t b, const char16_t* text) {
  return {CvDPIsoJobOid(a, b), text, 0, false, false};
}

// Builds a row for an inner arc rather than a full identifier, which is what lets
// FindClosestKnownIdentifier fall back to it. The row for the service itself passes null with a
// count of 0.
constexpr KnownIdentifier Arc(const uint8_t* arcs, uint8_t count, const char16_t* text) {
  return {CvDPServiceOidFromArcs(arcs, count), text, 0, false, false};
}

constexpr uint8_t kAttributeArcs[1] = {kCvDPAttributeArc};
// The same two arcs begin every Service(1, 9, n) row, so a state number without a row of its own
// still gets the text of this arc.
constexpr uint8_t kStateArcs[2] = {1, 9};
constexpr uint8_t kMethodArcs[2] = {1, 10};
constexpr uint8_t kClassArcs[2] = {1, 12};

// The service's own identifiers: attributes by their last three arcs, then the service's
// states (1.9.n), delivery methods (1.10.n), default-object classes and the arcs that
// give an unknown identifier a closest text.
constexpr std::array kOwn = {
    // Printer agent.
    Own(3, 0, 21, u"Supported Media", 38, true),
    Own(3, 0, 78, u"Pages Printed", 9, false),
    Own(3, 2, 3, u"Spool Volume", 96, false),
    Own(3, 2, 10, u"Spooling Choice", 38, false),
    Own(3, 2, 11, u"Spool Limit", 13, false),
    Own(3, 2, 12, u"Spool Limit Per Job", 13, false),
    Own(3, 2, 15, u"Spool Space Used", 9, false),
    Own(3, 2, 16, u"Spool Space Free", 9, false),
    Own(3, 2, 17, u"Jobs Printed", 13, false),
    Own(3, 2, 18, u"Jobs Cancelled", 13, false),
    Own(3, 2, 20, u"Broker Name", 96, false),
    Own(3, 2, 22, u"Job Octets", 56, false),
    Own(3, 2, 23, u"Job Octets 2", 56, false),
    Own(3, 2, 26, u"Extension Module", 90, false),
    Own(3, 2, 30, u"Jobs Held", 9, false),
    Own(3, 2, 31, u"Jobs Waiting", 9, false),
    Own(3, 2, 32, u"Job Limit", 9, false),
    Own(3, 2, 33, u"Job Limit Per User", 9, false),
    Own(3, 2, 35, u"Device Identifier", 56, false),
    Own(3, 2, 36, u"Supported Job Lists", 38, true),
    Own(3, 2, 38, u"Second Support Service", 96, false),
    Own(3, 2, 39, u"First Support Service", 96, false),
    Own(3, 2, 40, u"Counters Reset Time", 9, false),
    Own(3, 2, 41, u"Pages Reset Time", 9, false),
    Own(3, 2, 50, u"Printer State Detail", 36, false),
    Own(3, 2, 59, u"Print Quality", 72, false),
    Own(3, 2, 61, u"Maximum Resolution", 11, false),  // enhanced, dots per inch
    Own(3, 2, 64, u"Media Input", 88, false),
    Own(3, 2, 67, u"Associated Printer Objects", 96, true),
    Own(3, 2, 68, u"Feature Level", 9, false),
    // Jobs and documents.
    Own(0, 2, 0, u"Notification Profiles", kCvDPTypeProfile, true),
    Own(1, 0, 30, u"First Message Wanted", 34, false),
    Own(1, 0, 31, u"Second Message Wanted", 34, false),
    Own(1, 0, 32, u"User Hold", 34, false),
    Own(1, 0, 34, u"Scheduled Time", 10, false),
    Own(1, 0, 38, u"Retention Period", 9, false),
    Own(1, 2, 0, u"Banner Page", 34, false),
    Own(1, 2, 1, u"Job List", 1, false),
    Own(1, 2, 2, u"Operator Hold", 34, false),
    Own(1, 2, 5, u"First Message", 4, false),
    Own(1, 2, 6, u"Second Message", 4, false),
    Own(2, 0, 63, u"Medium", 74, false),
    // Default objects' attributes.
    Own(4, 0, 0, u"Medium Identifier", 38, false),
    Own(12, 2, 0, u"Spooling Choice Name", 38, false),
    // Events the notification service reports about the job list.
    Own(23, 2, 107, u"Job Added", 0, false),
    Own(23, 2, 108, u"Job List Changed", 0, false),
    // States.
    Service(1, 9, 0, u"Loading"),
    Service(1, 9, 1, u"Running"),
    Service(1, 9, 2, u"Shut Down"),
    // A printer agent's own states, as its manager lists them and its status shows them.
    Service(1, 9, 4, u"Idle"),
    Service(1, 9, 5, u"Printing"),
    Service(1, 9, 6, u"Paused"),
    Service(1, 9, 7, u"Disabled"),
    // Delivery methods.
    Service(1, 10, 0, u"Pop-up Message"),
    Service(1, 10, 3, u"Log File"),
    Service(1, 10, 4, u"Electronic Mail"),
    Service(1, 10, 5, u"Broadcast"),
    Service(1, 10, 7, u"Program"),
    Service(1, 10, 8, u"Directory Mailbox"),
    // Default-object classes (0.4 media, 0.12 spooling choices).
    Arc(kClassArcs, 2, u"Vesk Object Class"),
    // Arcs.
    Arc(nullptr, 0, u"Vesk Print Service"),
    Arc(kAttributeArcs, 1, u"Vesk Attribute"),
    Arc(kStateArcs, 2, u"Vesk State"),
    Arc(kMethodArcs, 2, u"Vesk Delivery Method"),
    // Job states (ISO/IEC 10175 identifiers), after the service's own states so that a
    // state named by its text ("Printing", "Paused") is still the printer agent's.
    Iso(18, 1, u"Pending"),
    Iso(18, 3, u"Held"),
    Iso(18, 5, u"Printing"),
    Iso(18, 7, u"Completed"),
    Iso(18, 11, u"Paused"),
};

// A value has meaning only together with its identifier: 1 is "Duplex" under entry 15 and "Pages
// per Minute" under entry 10. The numbers have gaps, such as 2 under entry 15 and 4 to 7 under
// entry 10, so a row cannot be found by position.
constexpr std::array kEnumerations = {
    EnumerationText{WellKnownOid(15), 1, u"Duplex"},
    EnumerationText{WellKnownOid(15), 3, u"Color"},
    EnumerationText{WellKnownOid(15), 4, u"Stapling"},
    EnumerationText{WellKnownOid(15), 5, u"Collation"},
    EnumerationText{WellKnownOid(15), 6, u"Envelope Feeder"},
    EnumerationText{WellKnownOid(15), 7, u"Large Capacity Tray"},
    // The units a print speed is given in: pages for printers, inches of media for
    // plotters, lines for line printers.
    EnumerationText{WellKnownOid(10), 1, u"Pages per Minute"},
    EnumerationText{WellKnownOid(10), 2, u"Inches per Minute"},
    EnumerationText{WellKnownOid(10), 3, u"Lines per Minute"},
    EnumerationText{WellKnownOid(10), 8, u"Pages per Hour"},
};

// Changes only a to z, by subtracting 32: 'q' (0x71) becomes 'Q' (0x51). Accented and other
// letters pass through, so they match only when their case is the same.
char16_t AsciiUpper(char16_t c) { return (c >= u'a' && c <= u'z') ? c - (u'a' - u'A') : c; }

bool TextEqualNoCase(std::u16string_view a, std::u16string_view b) {
  // Besides turning away a text that merely begins like the other, this lets one index serve both
  // views in the loop.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

// Returns the first row for which `match` is true. A `match` that always returns false is called
// on every row of both tables, which FindClosestKnownIdentifier uses to look at them all.
template <class F>
const KnownIdentifier* FindIf(F&& match) {
  // `match` sees only the inner identifier, so the index and enumeration of a well-known entry are
  // not available from the result.
  for (const WellKnownEntry& e : kWellKnown) {
    if (match(e.id)) return &e.id;
  }
  for (const KnownIdentifier& id : kOwn) {
    if (match(id)) return &id;
  }
  return nullptr;
}

}  // namespace

// The spans view arrays that last as long as the program, so they can be kept.
std::span<const WellKnownEntry> WellKnownEntries() { return kWellKnown; }
std::span<const KnownIdentifier> OwnIdentifiers() { return kOwn; }
std::span<const EnumerationText> EnumerationTexts() { return kEnumerations; }

bool SameOid(const CvDPOid& a, const CvDPOid& b) {
  // The lengths are equal by the second test, so checking one against the array bounds both. An
  // identifier longer than the array equals nothing, not even itself.
  if (a.length != b.length || a.length > sizeof a.arcs) return false;
  for (size_t i = 0; i < a.length; ++i) {
    if (a.arcs[i] != b.arcs[i]) return false;
  }
  return true;
}

// True only when `oid` is strictly longer, so an identifier does not continue itself. That also
// keeps the prefix inside its array, as it is shorter than a length already checked. Arcs are
// stored in base 128 with the high bit set on all but the last byte: 200 is 0x81 0x48, and a
// prefix ending in 0x81 would cut that arc in half.
bool OidContinues(const CvDPOid& oid, const CvDPOid& prefix) {
  if (oid.length <= prefix.length || oid.length > sizeof oid.arcs) return false;
  for (size_t i = 0; i < prefix.length; ++i) {
    if (oid.arcs[i] != prefix.arcs[i]) return false;
  }
  // The prefix must end on an arc boundary: its last byte closes an arc.
  return prefix.length == 0 || (prefix.arcs[prefix.length - 1] & 0x80) == 0;
}

// Exact matches only; null for an identifier without a row.
const KnownIdentifier* FindKnownIdentifier(const CvDPOid& oid) {
  return FindIf([&](const KnownIdentifier& id) { return SameOid(id.oid, oid); });
}

// Finds the longest row that is a true prefix of `oid`. A row equal to `oid` is not considered, so
// a caller that wants an exact match first has to ask FindKnownIdentifier.
const KnownIdentifier* FindClosestKnownIdentifier(const CvDPOid& oid) {
  const KnownIdentifier* best = nullptr;
  // The callback does its work through `best` and returns false each time, so the search never
  // stops early and its own result is dropped. For an unlisted state, the service row fits first
  // and the longer state arc then replaces it.
  FindIf([&](const KnownIdentifier& id) {
    if (OidContinues(oid, id.oid) && (best == nullptr || id.oid.length > best->oid.length)) {
      best = &id;
    }
    return false;
  });
  return best;
}

// Two rows each are called "Printing" and "Paused"; the earlier one, the printer agent's state, is
// returned, so moving those rows changes the answer. An empty text finds nothing, since no row has
// one.
const KnownIdentifier* FindKnownIdentifierByText(std::u16string_view text) {
  return FindIf([&](const KnownIdentifier& id) { return TextEqualNoCase(id.text, text); });
}

const char16_t* FindEnumerationText(const CvDPOid& enumeration, uint32_t value) {
  for (const EnumerationText& e : kEnumerations) {
    // Both parts must agree: value 8 with entry 10's identifier gives "Pages per Hour", and with
    // entry 15's it gives null.
    if (e.value == value && SameOid(e.enumeration, enumeration)) return e.text;
  }
  return nullptr;
}

}  // namespace vesk::printsvc
