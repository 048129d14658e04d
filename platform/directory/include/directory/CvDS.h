// The whole directory client.
#pragma once

#include "directory/CvDSBuffers.h"
#include "directory/CvDSContext.h"
#include "directory/CvDSNames.h"
#include "directory/CvDSObjects.h"
#include "directory/CvDSTypes.h"
