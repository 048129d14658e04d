// Printer agents, managers and brokers as the administrator host lists them, read
// through the print-services client.
#pragma once

#include <string>
#include <vector>

#include "directory/CvDSTypes.h"
#include "printsvc/CvDPTypes.h"

namespace vesk::admin {

struct PrinterRow {
  std::string name;           // the agent's name
  std::string manager;        // the manager hosting it
  std::string directoryName;  // "." + typeless name; empty without a directory object
  std::string state;
  bool installedHere = false;  // installed on this workstation
  bool agentWritable = false;  // its own attributes may be written on the agent
};

struct ManagerRow {
  std::string name;
  std::string directoryName;
  std::string state;
  size_t agentCount = 0;
};

struct BrokerRow {
  std::string name;
  std::string directoryName;
  bool running = false;
  bool registry = false;
  bool notification = false;
  bool resource = false;
};

// Each lists the objects the name service knows, in its order. `context` (canonical-name
// mode) turns directory names into their typeless form. Throw ClientError when a client
// call fails.
std::vector<PrinterRow> ReadPrinters(AccessorRef_T accessor, CvDSContext_T context);
std::vector<ManagerRow> ReadManagers(AccessorRef_T accessor, CvDSContext_T context);
std::vector<BrokerRow> ReadBrokers(AccessorRef_T accessor, CvDSContext_T context);

}  // namespace vesk::admin
