// The field list of every world struct, in file order. The world file's reader and writer
// both walk these lists, so a new field is one line here (plus the struct member).
//
// Each list calls `v(key, &Struct::member)` once per member. Member types the reader and
// writer know: bool, uint32_t, int64_t, std::string, std::vector<uint8_t> (hex text),
// std::vector<uint32_t>, std::vector<std::string>, std::map<std::string, std::string>,
// maps from text to vectors, vectors of structs and structs that have a Schema here.
#pragma once

#include "world/World.h"

namespace vesk {

// Declared without a definition, so walking a struct that has no specialisation fails to compile
// instead of silently leaving its data out. The visitor comes by non-const reference: it can
// gather state from call to call, but a temporary cannot be passed. Its call operator must accept
// each member type in the list, because the pointer type changes from line to line.
template <class T>
struct Schema;  // only the specialisations below exist

// Nothing here chooses members by `type` or `form`: the visitor is offered every member, whichever
// of them a given value uses.
template <>
struct Schema<Value> {
  // Only member pointers are passed, no object. The visitor brings the object and applies
  // `object.*member`, which lets one list serve both for filling a struct and for writing it out.
  template <class V>
  static void Fields(V& v) {
    v("type", &Value::type);
    v("form", &Value::form);
    v("subForm", &Value::subForm);
    v("text", &Value::text);
    v("text2", &Value::text2);
    v("text3", &Value::text3);
    v("number", &Value::number);
    v("oid", &Value::oid);
    v("bytes", &Value::bytes);
    v("words", &Value::words);
    v("profile", &Value::profile);
  }
};

// `number2` follows `bytes` instead of standing beside `number`. The order of the calls is the
// order in the file, so moving a line moves its key in newly written files.
template <>
struct Schema<DirectoryValue> {
  template <class V>
  static void Fields(V& v) {
    v("syntax", &DirectoryValue::syntax);
    v("text", &DirectoryValue::text);
    v("number", &DirectoryValue::number);
    v("bytes", &DirectoryValue::bytes);
    v("number2", &DirectoryValue::number2);
  }
};

// The key is "class" but the member `className`, since `class` is a C++ keyword. Keys and member
// names are independent: renaming a member leaves saved files readable, while changing a key makes
// the reader miss what older files hold under the former one.
template <>
struct Schema<DirectoryObject> {
  template <class V>
  static void Fields(V& v) {
    v("name", &DirectoryObject::name);
    v("class", &DirectoryObject::className);
    // An id of 0 means "no id", so CheckWorldIntegrity refuses it here, as it does an id given
    // twice.
    v("id", &DirectoryObject::id);
    v("attributes", &DirectoryObject::attributes);
  }
};

// CheckWorldIntegrity does not list these names among those that must be unique, so two
// configurations may differ only in case. JobConfigurationList::Find then returns the earlier one,
// which makes their order in the file matter.
template <>
struct Schema<JobConfiguration> {
  template <class V>
  static void Fields(V& v) {
    v("name", &JobConfiguration::name);
    v("jobAttributes", &JobConfiguration::jobAttributes);
    v("documentAttributes", &JobConfiguration::documentAttributes);
  }
};

// Printer and Manager both have a `defaultObjects` list, so a field added here appears in the file
// under both.
template <>
struct Schema<DefaultObject> {
  template <class V>
  static void Fields(V& v) {
    v("class", &DefaultObject::className);
    v("selector", &DefaultObject::selector);
    v("attributes", &DefaultObject::attributes);
  }
};

template <>
struct Schema<Document> {
  template <class V>
  static void Fields(V& v) {
    v("id", &Document::id);
    v("name", &Document::name);
    v("attributes", &Document::attributes);
  }
};

// `pages` and the `Ms` members are saved with the job because a host loads the world again for
// each command; progress held only in memory would be gone at the next one.
template <>
struct Schema<Job> {
  template <class V>
  static void Fields(V& v) {
    v("id", &Job::id);
    v("name", &Job::name);
    v("owner", &Job::owner);
    v("state", &Job::state);
    v("attributes", &Job::attributes);
    v("documents", &Job::documents);
    v("pages", &Job::pages);
    v("printedMs", &Job::printedMs);
    v("printingSinceMs", &Job::printingSinceMs);
    v("completedAtMs", &Job::completedAtMs);
  }
};

template <>
struct Schema<Event> {
  template <class V>
  static void Fields(V& v) {
    v("oid", &Event::oid);
    v("name", &Event::name);
  }
};

template <>
struct Schema<EventObject> {
  template <class V>
  static void Fields(V& v) {
    v("classOid", &EventObject::classOid);
    v("name", &EventObject::name);
    v("class1", &EventObject::class1);
    v("class2", &EventObject::class2);
    v("class3", &EventObject::class3);
  }
};

template <>
struct Schema<EventSelection> {
  template <class V>
  static void Fields(V& v) {
    v("classOid", &EventSelection::classOid);
    v("form", &EventSelection::form);
    v("eventClass", &EventSelection::eventClass);
    v("events", &EventSelection::events);
  }
};

// `kind` does not decide which of `word`, `text` and `bytes` is visited; all three are offered
// each time.
template <>
struct Schema<DeliveryParameter> {
  template <class V>
  static void Fields(V& v) {
    v("kind", &DeliveryParameter::kind);
    v("word", &DeliveryParameter::word);
    v("text", &DeliveryParameter::text);
    v("bytes", &DeliveryParameter::bytes);
  }
};

// Two levels nest below a profile: `selections` leads to Schema<EventSelection>, whose `events`
// are listed in turn. The profile's own id falls under the same rules as job ids: not 0, not above
// kWorldMaxId, not given twice.
template <>
struct Schema<NotificationProfile> {
  template <class V>
  static void Fields(V& v) {
    v("id", &NotificationProfile::id);
    v("owner", &NotificationProfile::owner);
    v("method", &NotificationProfile::method);
    v("selections", &NotificationProfile::selections);
    v("address", &NotificationProfile::address);
  }
};

template <>
struct Schema<Printer> {
  template <class V>
  static void Fields(V& v) {
    v("name", &Printer::name);
    // `manager`, `broker` and `directoryName` refer to other parts of the world by name. Code that
    // renames or removes one of those must update the printers too, or CheckWorldIntegrity refuses
    // the world.
    v("manager", &Printer::manager);
    v("broker", &Printer::broker);
    v("directoryName", &Printer::directoryName);
    v("installedOnWorkstation", &Printer::installedOnWorkstation);
    v("agentAttributesWritable", &Printer::agentAttributesWritable);
    v("notificationAvailable", &Printer::notificationAvailable);
    v("state", &Printer::state);
    v("attributes", &Printer::attributes);
    v("jobConfigurations", &Printer::jobConfigurations);
    v("defaultObjects", &Printer::defaultObjects);
    v("jobs", &Printer::jobs);
    v("events", &Printer::events);
    v("profiles", &Printer::profiles);
    // The key and the member differ in name here, and the call itself does not mark the field as
    // read only. A visitor that writes has to recognise the two legacy members by other means.
    v("driverName", &Printer::legacyDriverName);  // read only: see Printer
    v("driverKeyName", &Printer::legacyDriverKeyName);
  }
};

template <>
struct Schema<Manager> {
  template <class V>
  static void Fields(V& v) {
    v("name", &Manager::name);
    v("directoryName", &Manager::directoryName);
    v("state", &Manager::state);
    // Each agent must be a printer of the same world, so removing a printer means taking it out of
    // this list as well.
    v("agents", &Manager::agents);
    v("attributes", &Manager::attributes);
    v("defaultObjects", &Manager::defaultObjects);
  }
};

template <>
struct Schema<RegistryServer> {
  template <class V>
  static void Fields(V& v) {
    v("name", &RegistryServer::name);
    v("type", &RegistryServer::type);
    v("number", &RegistryServer::number);
    v("addressKind", &RegistryServer::addressKind);
    v("address", &RegistryServer::address);
  }
};

template <>
struct Schema<Prompt> {
  template <class V>
  static void Fields(V& v) {
    v("text", &Prompt::text);
    v("words", &Prompt::words);
    v("kind", &Prompt::kind);
  }
};

template <>
struct Schema<DeliveryMethod> {
  template <class V>
  static void Fields(V& v) {
    v("form", &DeliveryMethod::form);
    v("key", &DeliveryMethod::key);
    v("name", &DeliveryMethod::name);
    v("secondText", &DeliveryMethod::secondText);
    v("listed", &DeliveryMethod::listed);
    v("prompts", &DeliveryMethod::prompts);
  }
};

template <>
struct Schema<Resource> {
  template <class V>
  static void Fields(V& v) {
    v("name", &Resource::name);
    v("kind", &Resource::kind);
    v("annotation", &Resource::annotation);
    v("identifier", &Resource::identifier);
    v("file", &Resource::file);
    v("platform", &Resource::platform);
    v("size", &Resource::size);
    v("attributes", &Resource::attributes);
  }
};

// `enabled` is a field beside the list, not a condition on it: the servers are visited for a
// disabled service too. The notification and resource services follow the same pattern.
template <>
struct Schema<RegistryService> {
  template <class V>
  static void Fields(V& v) {
    v("enabled", &RegistryService::enabled);
    v("servers", &RegistryService::servers);
  }
};

template <>
struct Schema<NotificationService> {
  template <class V>
  static void Fields(V& v) {
    v("enabled", &NotificationService::enabled);
    v("methods", &NotificationService::methods);
  }
};

template <>
struct Schema<ResourceService> {
  template <class V>
  static void Fields(V& v) {
    v("enabled", &ResourceService::enabled);
    v("folder", &ResourceService::folder);
    v("resources", &ResourceService::resources);
  }
};

// The three services are nested structs with a schema each, so a server, for example, is reached
// through `registry` and then `servers`.
template <>
struct Schema<Broker> {
  template <class V>
  static void Fields(V& v) {
    v("name", &Broker::name);
    v("directoryName", &Broker::directoryName);
    v("running", &Broker::running);
    v("registry", &Broker::registry);
    v("notification", &Broker::notification);
    v("resource", &Broker::resource);
    v("attributes", &Broker::attributes);
  }
};

template <>
struct Schema<Trustee> {
  template <class V>
  static void Fields(V& v) {
    v("path", &Trustee::path);
    v("trustee", &Trustee::trustee);
    v("rights", &Trustee::rights);
  }
};

template <>
struct Schema<Volume> {
  template <class V>
  static void Fields(V& v) {
    v("name", &Volume::name);
    v("directoryName", &Volume::directoryName);
    // Taken relative to the sandbox root: with the root /x/files and the folder "sys", the
    // volume's files live under /x/files/sys. SandboxPath returns nullopt for a folder that is
    // absolute or climbs out.
    v("folder", &Volume::folder);
    v("trustees", &Volume::trustees);
    v("sectorSize", &Volume::sectorSize);
    v("sectorsPerCluster", &Volume::sectorsPerCluster);
    v("totalClusters", &Volume::totalClusters);
    v("freeClusters", &Volume::freeClusters);
    v("subAllocFreeableClusters", &Volume::subAllocFreeableClusters);
    v("limboSectors", &Volume::limboSectors);
  }
};

template <>
struct Schema<FileServer> {
  template <class V>
  static void Fields(V& v) {
    v("name", &FileServer::name);
    v("directoryName", &FileServer::directoryName);
    v("volumes", &FileServer::volumes);
  }
};

// The references that CheckWorldIntegrity lists do not include those of the workstation. Code that
// follows `printer` here, or `defaultPrinter` and `shortList` in Workstation, must be ready for a
// name that leads nowhere.
template <>
struct Schema<InstalledPrinter> {
  template <class V>
  static void Fields(V& v) {
    v("name", &InstalledPrinter::name);
    v("printer", &InstalledPrinter::printer);
    v("port", &InstalledPrinter::port);
    v("driver", &InstalledPrinter::driver);
    v("driverKeyName", &InstalledPrinter::driverKeyName);
    v("configuration", &InstalledPrinter::configuration);
    v("jobAttributes", &InstalledPrinter::jobAttributes);
    v("documentAttributes", &InstalledPrinter::documentAttributes);
  }
};

template <>
struct Schema<InstalledDriver> {
  template <class V>
  static void Fields(V& v) {
    v("name", &InstalledDriver::name);
    v("keyName", &InstalledDriver::keyName);
    v("platform", &InstalledDriver::platform);
    v("files", &InstalledDriver::files);
  }
};

template <>
struct Schema<Workstation> {
  template <class V>
  static void Fields(V& v) {
    v("user", &Workstation::user);
    v("context", &Workstation::context);
    v("ipx", &Workstation::ipx);
    v("ip", &Workstation::ip);
    v("defaultPrinter", &Workstation::defaultPrinter);
    v("shortList", &Workstation::shortList);
    v("printers", &Workstation::printers);
    v("drivers", &Workstation::drivers);
    v("driverInstallNeedsRestart", &Workstation::driverInstallNeedsRestart);
  }
};

// The root of the walk: every other schema is reached from the members listed here, so a new
// top-level part of the world needs its line in this list to be saved at all.
template <>
struct Schema<World> {
  template <class V>
  static void Fields(V& v) {
    v("tree", &World::tree);
    v("workstation", &World::workstation);
    v("directory", &World::directory);
    v("printers", &World::printers);
    v("managers", &World::managers);
    v("brokers", &World::brokers);
    v("fileServers", &World::fileServers);
    v("identifierNames", &World::identifierNames);
    // Saved so that numbering goes on after a reload. Starting over could hand out an id that a
    // saved object already has, which CheckWorldIntegrity refuses.
    v("nextId", &World::nextId);
  }
};

}  // namespace vesk
