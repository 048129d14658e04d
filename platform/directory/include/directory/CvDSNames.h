// Name rules of the directory client. Every output buffer holds kCvDSMaxDNBuffer
// characters; a result longer than kCvDSMaxDNChars is refused with kCvDSErrNameTooLong and
// an empty output. Names are placed in the tree as kCvDSFlagCanonicalNames describes.
#pragma once

#include "directory/CvDSTypes.h"

// The full typed name of `objectName`: "Printer1" in the name context "OU=Sales.O=Acme"
// gives "CN=Printer1.OU=Sales.O=Acme"; "Printer1." gives "CN=Printer1.O=Acme"; ".X.Acme"
// gives "CN=X.O=Acme". Types of an object that exists are the directory's own ("Sales.Acme"
// gives "OU=Sales.O=Acme" when that unit exists); otherwise the top component and one
// right below a country are O=, the most specific CN=, the others OU=. The root is
// "[Root]". The result has no leading period.
int32_t CvDSCanonicalizeName(CvDSContext_T context, const char16_t* objectName,
                             char16_t* canonName);

// `name` without its naming types, nothing else changed: "CN=A.OU=B.O=C" gives "A.B.C",
// ".CN=A\.B.O=C" gives ".A\.B.C". Escapes and leading or trailing periods are kept.
int32_t CvDSRemoveAllTypes(CvDSContext_T context, const char16_t* name, char16_t* typelessName);

// The shortest name that means `name` in the context's name context: the components
// below the name context, as they were written ("CN=Printer1.OU=Sales.O=Acme" gives
// "CN=Printer1" in "OU=Sales.O=Acme"; "Printer1.Sales.Acme" gives "Printer1"). A name
// outside the name context, or the name context itself, is given whole, with a leading
// period unless its top component is typed O= or C=.
int32_t CvDSAbbreviateName(CvDSContext_T context, const char16_t* name, char16_t* abbreviatedName);
