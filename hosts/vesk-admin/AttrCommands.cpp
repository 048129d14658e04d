/*
 * Carries out the attr and props commands: reading, setting and listing attributes of printers,
 * jobs and directory objects. RunAttrCommand reads the options, opens the world, makes a session
 * and hands over to one function per command. Those functions turn the attribute text into an
 * identifier, work on the object through client references and write a report or a result line.
 * Failures travel as exceptions to RunReportingErrors, so references are held by small scope
 * classes or released by hand before a status is checked.
 */
#include "AttrCommands.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "Report.h"
#include "AdminCommands.h"
#include "AdminSession.h"
#include "AdminText.h"
#include "AdminWorld.h"
#include "CommandLine.h"
#include "attributes/AttrAccess.h"
#include "attributes/AvpValue.h"
#include "attributes/PropertyList.h"
#include "core/OidHelpers.h"
#include "printsvc/CvDP.h"

namespace vesk::admin {

namespace {

// A usage or input problem: reported with exit status kExitUsage, nothing written.

struct Line {
  std::string world;
  std::string state;
  std::vector<std::string> words;  // the command and its arguments, options taken out
  bool directory = false;
  std::string job;
  bool hasJob = false;
};

// The line with the command's options read: --directory, --job ID.
Line LineOf(const CommandLineWords& given) {
  // Filled by position, so these values must follow the field order of Line. hasJob is kept apart
  // from job so that an empty job id can be told from no --job at all.
  Line line{given.world, given.state, given.words, given.Has("--directory"),
            given.Value("--job"), given.Has("--job")};
  if (line.hasJob && line.job.empty()) throw UsageError("--job needs a job id");
  return line;
}


// Accepts decimal digits only, which shuts out the signs and leading spaces strtoull would take.
// errno is cleared first because strtoull sets it on overflow but never resets it. With a limit of
// 127, "127" gives 127 and "128" gives no value.
std::optional<uint32_t> ParseUnsigned(const std::string& text, uint32_t limit) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  errno = 0;
  const unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
  if (errno != 0 || v > limit) return std::nullopt;
  return static_cast<uint32_t>(v);
}

// The attribute named on the command line.
CvDPOid AttributeOf(AccessorRef_T accessor, const std::string& text) {
  // Digits alone mean a table index up to 65535, and an index without an entry is an error, not a
  // reason to try the other forms. A larger number is no index and goes on to the string lookup.
  if (std::optional<uint32_t> index = ParseUnsigned(text, 0xFFFF)) {
    const CvDPOid* oid = CvDPAttrTableOid(accessor, *index);
    if (oid == nullptr) throw NotFoundError("the attribute table has no entry " + text);
    return *oid;
  }
  // Three small arcs name an own identifier.
  std::vector<std::string> arcs;
  std::stringstream split(text);
  for (std::string arc; std::getline(split, arc, '.');) arcs.push_back(arc);
  // "3.2.20" becomes an identifier here without a lookup. "3.2.200" has an arc above 127, so it
  // falls through to the string lookup like a longer dotted identifier.
  if (arcs.size() == 3) {
    std::optional<uint32_t> a = ParseUnsigned(arcs[0], 127);
    std::optional<uint32_t> b = ParseUnsigned(arcs[1], 127);
    std::optional<uint32_t> c = ParseUnsigned(arcs[2], 127);
    if (a && b && c) {
      return CvDPOwnOid(static_cast<uint8_t>(*a), static_cast<uint8_t>(*b),
                        static_cast<uint8_t>(*c));
    }
  }
  std::u16string chars = ToUtf16(text);
  // The length is in bytes and includes the terminating zero: two characters give (2 + 1) * 2 = 6.
  // The record points into chars, which must therefore outlive the call.
  CvDPText record{static_cast<uint32_t>((chars.size() + 1) * sizeof(char16_t)), chars.data()};
  CvDPOid* made = nullptr;
  if (CvDPOidCreateRefBasedOnString(accessor, &record, kCvDPDefaultLanguage, kCvDPOidModeAny,
                                    &made) != 0) {
    throw NotFoundError(text + " names no attribute (an entry index, own arcs such as 3.2.20, "
                            "a dotted identifier or a display name)");
  }
  // The identifier is copied before its reference is released, so callers get a plain value with
  // nothing to give back.
  CvDPOid oid = *made;
  CvDPOidReleaseRef(accessor, &made);
  return oid;
}

// The attribute's display text, or its dotted form when it has none.
std::string AttributeName(AccessorRef_T accessor, const CvDPOid& oid) {
  char16_t text[256] = {};
  // Starts at 1, so the text is used only if the call succeeds and clears the flag; otherwise the
  // dotted form is printed.
  uint32_t closestOnly = 1;
  if (CvDPOidInterpretRefWithClosest(accessor, &oid, kCvDPDefaultLanguage, text, 256,
                                     &closestOnly) == 0 &&
      closestOnly == 0) {
    return ToUtf8(text, 256);
  }
  char dotted[512] = {};
  return CvDPOidFormatDotted(&oid, dotted, sizeof dotted) >= 0 ? dotted : "(unknown)";
}

const char* KindName(uint32_t kind) {
  switch (kind) {
    case kHeyValueText: return "text";
    case kHeyValueUnsigned: return "unsigned";
    case kHeyValueInteger: return "integer";
    case kHeyValueNumber: return "number";
    case kHeyValueCount: return "count";
    case kHeyValueWide: return "64-bit";
    default: return "?";
  }
}

// The kind decides how the stored number is read. An integer stored as 0xFFFFFFFB prints as -5,
// and a 64-bit value with high 1 and number 5 prints as 4294967301. The remaining kinds print the
// number as unsigned.
std::string ValueText(const PropertyValue& v) {
  if (v.valueKind == kHeyValueText) return v.text == nullptr ? "(no text)" : v.text;
  if (v.valueKind == kHeyValueInteger) return std::to_string(static_cast<int32_t>(v.number));
  if (v.valueKind == kHeyValueWide) {
    return std::to_string((static_cast<uint64_t>(v.high) << 32) | v.number);
  }
  return std::to_string(v.number);
}

std::string ValuesText(const Property& property) {
  std::string joined;
  for (const PropertyValue* v = property.values; v != nullptr; v = v->next) {
    if (!joined.empty()) joined += ", ";
    joined += ValueText(*v);
  }
  return joined.empty() ? "(none)" : joined;
}

// A printer reference held for one command.
class PrinterRef {
 public:
  PrinterRef(AccessorRef_T accessor, const std::string& name) : accessor_(accessor) {
    std::u16string chars = ToUtf16(name);
    CvDPFullName full{0, chars.data(), nullptr};
    // The name text is needed for this call only. When it fails the constructor throws, the
    // destructor does not run, and the caller never sees an object without a printer.
    if (CvDPPrtCreateRefBasedOnFQN(accessor, &full, &ref_) != 0) {
      throw NotFoundError("no printer " + name);
    }
  }
  ~PrinterRef() { CvDPPrtReleaseRef(accessor_, &ref_); }
  PrinterRef(const PrinterRef&) = delete;
  PrinterRef& operator=(const PrinterRef&) = delete;
  CvDPRef_T Get() const { return ref_; }

 private:
  AccessorRef_T accessor_;
  CvDPRef_T ref_ = nullptr;
};

// The object types a directory object of the name service may be, in the order tried.
constexpr uint32_t kDirectoryTypes[] = {kCvDPNSrvPrinter, kCvDPNSrvManager, kCvDPNSrvBroker};

// An OID set of one identifier, held for one read.
class OneOid {
 public:
  OneOid(AccessorRef_T accessor, const CvDPOid& oid) : accessor_(accessor) {
    Check(CvDPOSCreateRef(accessor, 1, &set_), "CvDPOSCreateRef");
    // If adding fails, the destructor will not run for this half-built object, so the set is
    // released by hand before Check throws.
    if (CvDPStatus status = CvDPOSAddOid(accessor, set_, &oid)) {
      CvDPOSReleaseRef(accessor, &set_);
      Check(status, "CvDPOSAddOid");
    }
  }
  ~OneOid() { CvDPOSReleaseRef(accessor_, &set_); }
  OneOid(const OneOid&) = delete;
  OneOid& operator=(const OneOid&) = delete;
  CvDPOSRef_T Get() const { return set_; }

 private:
  AccessorRef_T accessor_;
  CvDPOSRef_T set_ = nullptr;
};

// Reads `oid` of the object into a new set (the caller releases it).
CvDPASRef_T ReadAttribute(AccessorRef_T accessor, const Line& line, const std::string& object,
                          const CvDPOid& oid) {
  // The identifier set, and the printer reference below, are released when the function returns;
  // the attribute set it returns stays with the caller.
  OneOid oids(accessor, oid);
  CvDPASRef_T set = nullptr;
  if (!line.directory) {
    PrinterRef printer(accessor, object);
    Check(CvDPPrtGetAttributeSet(accessor, printer.Get(), oids.Get(), &set),
          "CvDPPrtGetAttributeSet");
    return set;
  }
  std::u16string chars = ToUtf16(object);
  CvDPText name{static_cast<uint32_t>((chars.size() + 1) * sizeof(char16_t)), chars.data()};
  // The first type under which a reference can be made decides. An error while reading the
  // attribute from that object is reported and does not lead on to the next type.
  for (uint32_t type : kDirectoryTypes) {
    CvDPRef_T ns = nullptr;
    if (CvDPNSrvCreateRef(accessor, static_cast<CvDPNSrvObjType_T>(type), &name, &ns) != 0) {
      continue;
    }
    CvDPStatus status = CvDPNSrvObjGetAttributeSet(accessor, ns, oids.Get(), &set);
    // Released before the status is checked, because Check may throw past this point.
    CvDPNSrvReleaseRef(accessor, &ns);
    Check(status, "CvDPNSrvObjGetAttributeSet");
    return set;
  }
  throw NotFoundError("no printer, manager or broker " + object);
}

int AttrGet(const AdminSession& session, const Line& line, std::ostream& out,
            std::ostream& err) {
  AccessorRef_T accessor = session.Accessor();
  const CvDPOid oid = AttributeOf(accessor, line.words[2]);
  CvDPASRef_T set = ReadAttribute(accessor, line, line.words[1], oid);
  CvDPASAVPStruct cursor{};
  const bool present = CvDPASSetAVPByAttributeId(accessor, set, &oid, &cursor) == 0;
  const std::string name = AttributeName(accessor, oid);
  // A missing attribute is reported on err with kExitFailed, and no report is started on out.
  if (!present) {
    CvDPASReleaseRef(accessor, &set);
    err << "vesk-admin: attr: " << line.words[1] << " has no attribute " << name << "\n";
    return kExitFailed;
  }
  Property property;
  property.SetOid(&oid);
  property.multiValued = 1;  // gather every value
  property.type = cursor.value != nullptr ? cursor.value->type : 0;
  bool displayable = true;
  // Walks the values of the attribute, adding each to property, until the cursor has no value,
  // meets the empty type or cannot advance. One value that cannot be converted stops the walk and
  // marks the whole attribute as not displayable, so no partial list is printed.
  for (; cursor.value != nullptr && cursor.value->type != kCvDPTypeEmpty;) {
    if (HeyGetAvpValue(accessor, &cursor, &property) != 0) {
      displayable = false;
      break;
    }
    if (CvDPASNextAttrValue(accessor, set, &cursor) != 0) break;
  }
  CvDPASReleaseRef(accessor, &set);
  Report report(out);
  report.Value("attribute", name);
  report.Value("type", std::to_string(property.type));
  report.Value("kind", KindName(property.valueKind),
               name + " (type " + std::to_string(property.type) + ", " +
                   KindName(property.valueKind) + ")");
  report.Value("displayable", displayable ? "yes" : "no",
               displayable ? "" : "  (a value of this type has no display form)");
  // The first row is the column header. It is still passed on when there are no values or they
  // have no display form.
  std::vector<std::vector<std::string>> rows{{"VALUE"}};
  if (displayable) {
    if (property.values == nullptr) report.Line("  (no value)");
    // Values were gathered newest first; print them in the object's order.
    std::vector<std::string> texts;
    for (const PropertyValue* v = property.values; v != nullptr; v = v->next) {
      texts.insert(texts.begin(), ValueText(*v));
    }
    for (const std::string& t : texts) {
      report.Line("  " + t);
      rows.push_back({t});
    }
  }
  report.Data("values", rows);
  report.End();
  return kExitOk;
}

// `text` as a value of the attribute's kind; numbers must be whole decimal numbers.
PropertyValue* ValueFromText(const std::string& text, uint32_t kind) {
  if (kind == kHeyValueText) {
    PropertyValue* value = HeyNewTextValue(text.c_str());
    if (value == nullptr) throw std::runtime_error("the value cannot be held (out of memory)");
    return value;
  }
  if (kind == kHeyValueWide) throw UsageError("64-bit attributes cannot be set here");
  // The minus sign is taken off before the digits are parsed, and only for the integer kind, so
  // "-5" for an unsigned attribute is refused. The limits differ by sign because a 32-bit integer
  // runs from -2147483648 to 2147483647.
  const bool negative = kind == kHeyValueInteger && text.starts_with("-");
  std::optional<uint32_t> number =
      ParseUnsigned(negative ? text.substr(1) : text, negative ? 0x80000000u : 0xFFFFFFFFu);
  if (!number || (kind == kHeyValueInteger && !negative && *number > 0x7FFFFFFF)) {
    throw UsageError(text + " is not a value of this attribute (it takes " +
                     std::string(KindName(kind)) + " numbers)");
  }
  // Negative numbers are stored in two's complement: "-5" becomes 0u - 5 = 0xFFFFFFFB, which
  // ValueText turns back into -5. The result may be null, which AttrSet checks.
  return HeyNewNumberValue(kind, negative ? 0u - *number : *number, 0);
}

int AttrSet(const AdminSession& session, const Line& line, std::ostream& out) {
  AccessorRef_T accessor = session.Accessor();
  const std::string& object = line.words[1];
  const CvDPOid oid = AttributeOf(accessor, line.words[2]);
  const std::string name = AttributeName(accessor, oid);
  uint32_t type = 0;
  // The type comes from the service's description of the attribute, so the object itself need not
  // be read first.
  if (CvDPOidGetAttrCharacteristics(accessor, &oid, &type, nullptr) != 0) {
    throw NotFoundError(name + " is not an attribute the service describes");
  }
  Property property;
  property.SetOid(&oid);
  property.type = type;
  if (!HeyValueKindOfType(type, &property.valueKind)) {
    throw UsageError(name + " has values of type " + std::to_string(type) +
                     ", which have no text form");
  }
  PropertyValue* value = ValueFromText(line.words[3], property.valueKind);
  if (value == nullptr) throw std::runtime_error("out of memory");
  property.PutFirst(value);

  // The value is converted before anything is sent, so a wrong one changes nothing.
  CvDPASRef_T set = nullptr;
  Check(CvDPASCreateRef(accessor, 1, &set), "CvDPASCreateRef");
  // A temporary set carries the value: it is written in and then found again through the cursor,
  // which gives it in the form VeskModifyAttr takes. Each step runs only if the one before
  // returned 0.
  int32_t status = CvDPASAddAttribute(accessor, set, &oid, kCvDPASOpDefault);
  if (status == 0) status = HeyPutAvpValues(accessor, set, &property);
  CvDPASAVPStruct cursor{};
  if (status == 0) status = CvDPASSetAVPByAttributeId(accessor, set, &oid, &cursor);
  if (status == 0) {
    // The object is passed either by name or by printer reference, with null for the other.
    if (line.directory) {
      status = VeskModifyAttr(accessor, object.c_str(), &oid, cursor.value, nullptr, 1);
    } else {
      PrinterRef printer(accessor, object);
      status = VeskModifyAttr(accessor, nullptr, &oid, cursor.value, printer.Get(), 1);
    }
  }
  // The cursor points to a value in this set, so the set is released only after the change call,
  // and before Check can throw.
  CvDPASReleaseRef(accessor, &set);
  Check(status, "VeskModifyAttr");
  out << object << ": " << name << " set to " << ValuesText(property) << "\n";
  return kExitOk;
}

// The attributes of a printer that attr set takes, by the name it takes them under, with
// the kind of value each wants.
int AttrList(const AdminSession& session, const Line& line, std::ostream& out) {
  AccessorRef_T accessor = session.Accessor();
  PrinterRef printer(accessor, line.words[1]);
  std::vector<std::vector<std::string>> rows{{"ATTRIBUTE", "VALUE"}};
  PropertyList list(accessor, printer.Get(), kHeyRefPrinter);
  Check(list.GetList(nullptr), "PropertyList::GetList");
  for (int32_t i = 0; i < list.GetPropertyCount(); ++i) {
    const Property* p = list.GetProperty(i);
    uint32_t kind = 0;
    uint32_t type = 0;
    // These tests mirror the refusals in AttrSet and ValueFromText. A change to what attr set
    // accepts must be made here too, or the list will no longer match it.
    if (CvDPOidGetAttrCharacteristics(accessor, p->oid, &type, nullptr) != 0 ||
        !HeyValueKindOfType(type, &kind) || kind == kHeyValueWide) {
      continue;  // no text form: attr set refuses it
    }
    rows.push_back({AttributeName(accessor, *p->oid), std::string(KindName(kind))});
  }
  Report report(out);
  // rows also holds the header, hence the minus one: three attributes make four rows and print as
  // (3).
  report.Value("printer", line.words[1],
               line.words[1] + ": attributes attr set takes (" + std::to_string(rows.size() - 1) + ")");
  report.Table("attributes", rows);
  report.End();
  return kExitOk;
}

int Props(const AdminSession& session, const Line& line, std::ostream& out) {
  AccessorRef_T accessor = session.Accessor();
  PrinterRef printer(accessor, line.words[1]);
  CvDPRef_T job = nullptr;
  if (line.hasJob) {
    std::optional<uint32_t> id = ParseUnsigned(line.job, 0xFFFFFFFF);
    if (!id) throw UsageError(line.job + " is not a job id");
    // The id is looked up within this printer, so a job of another printer is not found.
    if (CvDPJobCreateRefBasedOnJobId(accessor, printer.Get(), *id, &job) != 0) {
      throw NotFoundError(line.words[1] + " has no job " + line.job);
    }
  }
  int32_t status = 0;
  std::vector<std::vector<std::string>> rows{{"NAME", "TYPE", "KIND", "VALUES"}};
  {
    // The inner block ends the list's lifetime before the job reference it was built on is
    // released below.
    PropertyList list(accessor, job != nullptr ? job : printer.Get(),
                      job != nullptr ? kHeyRefJob : kHeyRefPrinter);
    status = list.GetList(nullptr);
    for (int32_t i = 0; status == 0 && i < list.GetPropertyCount(); ++i) {
      const Property* p = list.GetProperty(i);
      rows.push_back({p->name != nullptr ? p->name : AttributeName(accessor, *p->oid),
                      std::to_string(p->type), KindName(p->valueKind), ValuesText(*p)});
    }
  }
  if (job != nullptr) CvDPJobReleaseRef(accessor, &job);
  // The status is checked only now, after the job reference is released and before anything is
  // written to out.
  Check(status, "PropertyList::GetList");
  Report report(out);
  report.Value("printer", line.words[1]);
  if (line.hasJob) report.Value("job", line.job);
  report.Line((line.hasJob ? "Job " + line.job + " of " : std::string()) + line.words[1] +
              ": properties (" + std::to_string(rows.size() - 1) + ")");
  report.Table("properties", rows);
  report.End();
  return kExitOk;
}

}  // namespace

std::optional<int> RunAttrCommand(const CommandLineWords& given, std::ostream& out,
                                  std::ostream& err) {
  const std::string& command = given.words[0];
  return RunReportingErrors(command, err, [&]() -> int {
    Line line = LineOf(given);
    // Only "attr set" asks for write access. words[1] is the subcommand for attr but the printer
    // for props, so the command name is tested first.
    const bool reads = command == "props" || line.words[1] != "set";
    // Opening comes before the session, so if the world cannot be opened no client handles have
    // been made.
    OpenAdminWorld(line.world, line.state, reads ? StateAccess::kRead : StateAccess::kWrite);
    AdminSession session;
    if (command == "props") return Props(session, line, out);
    // "attr get X A" is handled as words {get, X, A}.
    Line sub = line;
    // Dropping "attr" moves the words down by one: the subcommand is at 0, the object at 1, the
    // attribute at 2 and the value at 3, as the functions called below expect.
    sub.words.erase(sub.words.begin());
    if (sub.words[0] == "list") return AttrList(session, sub, out);
    return sub.words[0] == "get" ? AttrGet(session, sub, out, err) : AttrSet(session, sub, out);
  });
}

std::vector<CommandVerb> AttrCommandVerbs() {
  // The command, subcommand and option names must match the strings that RunAttrCommand and LineOf
  // compare with. attr list offers no --directory because AttrList works on a printer reference
  // only.
  return {{"attr", {"get"}, "OBJECT ATTRIBUTE",
           "print an attribute of a printer agent (or a directory object)", {"--directory"}},
          {"attr", {"set"}, "OBJECT ATTRIBUTE VALUE",
           "set an attribute to one value; saved with the world", {"--directory"}},
          {"attr", {"list"}, "PRINTER", "the attributes of a printer that attr set takes, by name"},
          {"props", {}, "PRINTER", "the property list of a printer or one of its jobs", {"--job"}}};
}

}  // namespace vesk::admin
