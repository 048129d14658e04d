// Everything a host of the print-services client library includes.
#pragma once

#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPAUtil.h"
#include "printsvc/CvDPAccessor.h"
#include "printsvc/CvDPAttrTable.h"
#include "printsvc/CvDPBrk.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPLib.h"
#include "printsvc/CvDPNSrv.h"
#include "printsvc/CvDPOS.h"
#include "printsvc/CvDPOid.h"
#include "printsvc/CvDPPrt.h"
#include "printsvc/CvDPPsm.h"
#include "printsvc/CvDPRef.h"
#include "printsvc/CvDPTypes.h"
