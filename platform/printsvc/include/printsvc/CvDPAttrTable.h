// Indices of the accessor's table of well-known attributes (accessor->attributeTable).
// Every index from 0 to kCvDPAttrTableSize - 1 has an entry; indices the library does not
// name have a null OID.
#pragma once

#include <cstdint>

#include "printsvc/CvDPTypes.h"

inline constexpr uint32_t kCvDPAttrTableSize = 121;

enum CvDPAttrIndex : uint16_t {
  kCvDPAttrPrinterMakeModel = 3,
  kCvDPAttrManagerName = 4,         // a printer's manager, qualified name (96)
  kCvDPAttrAgentVersion = 5,
  kCvDPAttrColorSupported = 6,
  kCvDPAttrFeaturesSupported = 9,
  kCvDPAttrSpeedUnit = 10,          // enumeration of its own identifier (8 pages per hour)
  kCvDPAttrPrintSpeed = 11,         // in the unit of kCvDPAttrSpeedUnit
  kCvDPAttrResolution = 12,         // dots per inch
  kCvDPAttrAgentNote = 13,
  kCvDPAttrFeatureCount = 14,       // its enumeration is the printer features' identifier
  kCvDPAttrPrinterFeatures = 15,
  kCvDPAttrDescription = 17,
  kCvDPAttrLocation = 18,
  kCvDPAttrNetworkAddress = 19,
  kCvDPAttrDirectoryAddresses = 24,
  kCvDPAttrHostDevice = 26,
  kCvDPAttrManagerState = 27,
  kCvDPAttrServerName = 33,
  kCvDPAttrBrokerEnabled = 49,
  kCvDPAttrManagerVersion = 50,
  kCvDPAttrOperatorRole = 51,
  kCvDPAttrUserRole = 52,
  kCvDPAttrManagerRole = 53,
  kCvDPAttrAgentProtocol = 54,
  kCvDPAttrJobCount = 57,
  kCvDPAttrPrinterEvents = 65,
  kCvDPAttrManagerDefaults = 67,
  kCvDPAttrInputDefaults = 68,
  kCvDPAttrJobDefaults = 70,        // default-object classes of a printer's settings
  kCvDPAttrDocumentDefaults = 71,
  kCvDPAttrJobLocks = 72,
  kCvDPAttrDocumentLocks = 73,
  kCvDPAttrControlDisable = 78,
  kCvDPAttrControlEnable = 79,
  kCvDPAttrControlPause = 80,
  kCvDPAttrControlResume = 81,
  kCvDPAttrStateUnknown = 86,
  kCvDPAttrAgentDescription = 89,
  kCvDPAttrJobName = 90,
  kCvDPAttrJobOwner = 91,
  kCvDPAttrJobPriority = 92,
  kCvDPAttrCopyCount = 94,
  kCvDPAttrAgentLocation = 98,
  kCvDPAttrAgentIdentifier = 99,
  kCvDPAttrStateReasons = 100,
  kCvDPAttrAgentText1 = 101,
  kCvDPAttrAgentText2 = 102,
  kCvDPAttrResourceService = 103,
  kCvDPAttrDefaultDrivers = 104,
  kCvDPAttrPrinterStateLevel = 108,
  kCvDPAttrPrinterStateText = 109,
  kCvDPAttrMediumName = 111,
  kCvDPAttrJobState = 113,
  kCvDPAttrSubmissionTime = 115,
  kCvDPAttrJobStateReasons = 118,
  kCvDPAttrJobSize = 119,
  kCvDPAttrPrinterStateFlag = 120,
};

// The OID of entry `index` of the accessor's table; null for a null accessor, an index
// past the table, or an entry the library does not name. The record belongs to the
// accessor.
const CvDPOid* CvDPAttrTableOid(AccessorRef_T accessor, uint32_t index);
