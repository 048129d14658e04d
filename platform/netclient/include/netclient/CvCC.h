// The whole connection and file-server client.
#pragma once

#include "netclient/CvCCConnections.h"
#include "netclient/CvCCFiles.h"
#include "netclient/CvCCServers.h"
#include "netclient/CvCCTypes.h"
