// The world the notification benchmarks share: one printer whose broker offers `methods`
// delivery methods of two prompts each and that reports `events` events in 10 event
// objects.
#pragma once

#include <memory>
#include <string>

#include "printsvc/CvDP.h"
#include "world/WorldRegistry.h"

namespace vesk::bench {

// Ends in a dot so that callers can append the next number directly.
inline const std::string kArc = "1.3.6.1.4.1.32473.1.1.";

struct NotifyFixture {
  NotifyFixture(int methods, int events) {
    CvDPCreateAccessor("bench", &accessor);
    auto world = std::make_shared<vesk::World>();
    world->tree = "T";
    vesk::Broker broker;
    broker.name = "BRK1";
    for (int i = 0; i < methods; ++i) {
      vesk::DeliveryMethod m;
      m.form = 1;
      // Keys run from 10.20 upwards under the prefix, so the tenth method gets 10.29 and no two
      // share a key.
      m.key = kArc + "10." + std::to_string(20 + i);
      m.name = "Method " + std::to_string(i);
      m.secondText = "Delivers events";
      m.prompts = {{"Volume", {2, 0, 0, 256}, 2}, {"Address", {0, 0, 0, 256}, 0}};
      broker.notification.methods.push_back(std::move(m));
    }
    world->brokers.push_back(std::move(broker));
    vesk::Printer printer;
    printer.name = "P1";
    printer.broker = "BRK1";
    vesk::Value brokerName;
    brokerName.type = 96;
    brokerName.form = 1;
    brokerName.text = "BRK1";
    // The broker is named here as well as in printer.broker; both must match broker.name above.
    printer.attributes["1.3.6.1.4.1.32473.1.2.3.2.20"].push_back(brokerName);
    // The division below drops a remainder, so events should be a multiple of 10: 200 gives 20 per
    // object, but 205 would still give only 200 in all.
    const int objects = 10;
    for (int o = 0; o < objects; ++o) {
      vesk::EventObject object;
      object.classOid = kArc + "11." + std::to_string(o + 1);
      world->identifierNames[object.classOid] = "Event object " + std::to_string(o);
      // Events are dealt to the three classes in turn by e % 3, so 20 of them split into 7, 7 and
      // 6.
      for (int e = 0; e < events / objects; ++e) {
        vesk::Event event;
        event.oid = object.classOid + "." + std::to_string(e + 1);
        event.name = "Event " + std::to_string(o) + "." + std::to_string(e);
        // The name is copied here before the event is moved into its class list below.
        world->identifierNames[event.oid] = event.name;
        (e % 3 == 0 ? object.class1 : e % 3 == 1 ? object.class2 : object.class3)
            .push_back(std::move(event));
      }
      printer.events.push_back(std::move(object));
    }
    world->printers.push_back(std::move(printer));
    vesk::InstallWorld(world);
    char16_t name[] = u"P1";
    CvDPFullName full{0, name, nullptr};
    CvDPPrtCreateRefBasedOnFQN(accessor, &full, &ref);
  }
  ~NotifyFixture() {
    // The reference is released through the accessor, so it must go before the accessor does.
    CvDPPrtReleaseRef(accessor, &ref);
    CvDPDestroyAccessor(&accessor);
    vesk::InstallWorld(nullptr);
  }

  AccessorRef_T accessor = nullptr;
  CvDPRef_T ref = nullptr;
};

}  // namespace vesk::bench
