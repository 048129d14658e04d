// Types, statuses and constants of the directory client (CvDS...). Every call returns an
// int32_t status: 0 on success, a negative directory status on failure. Directory text is
// 16-bit characters (char16_t), zero-terminated.
#pragma once

#include <cstddef>
#include <cstdint>

// A directory context: an integral handle made by CvDSCreateContext and released by
// CvDSFreeContext. 0 is never a valid handle.
using CvDSContext_T = uint32_t;
inline constexpr CvDSContext_T kCvDSNoContext = 0;

// A request or result buffer: opaque, made by CvDSAllocBuf and released by CvDSFreeBuf.
struct CvDSBuffer;
using CvDSBuf_T = CvDSBuffer*;

// An iteration handle. A caller starts a read or modification with kCvDSNoIteration; the
// client stores another value there while more results follow, and kCvDSNoIteration again
// when the last one has been delivered.
using CvDSIteration_T = int32_t;
inline constexpr CvDSIteration_T kCvDSNoIteration = -1;

// Statuses.
inline constexpr int32_t kCvDSOk = 0;
inline constexpr int32_t kCvDSErrNoMemory = -150;            // an allocation failed
inline constexpr int32_t kCvDSErrBadContext = -300;          // not a live context handle
inline constexpr int32_t kCvDSErrBadKey = -301;              // unknown context key
inline constexpr int32_t kCvDSErrBadBuffer = -302;           // null buffer or wrong kind of buffer
inline constexpr int32_t kCvDSErrBadIteration = -303;        // iteration handle not open
inline constexpr int32_t kCvDSErrBadParameter = -304;        // a required pointer is null / bad value
inline constexpr int32_t kCvDSErrBufferFull = -305;          // no room left in a request buffer
inline constexpr int32_t kCvDSErrNoMoreItems = -306;         // reading past the results in a buffer
inline constexpr int32_t kCvDSErrBadSyntax = -307;           // unknown syntax or malformed value
inline constexpr int32_t kCvDSErrNoUser = -308;              // nobody is logged in
inline constexpr int32_t kCvDSErrBadConnection = -309;       // connection handle not usable
inline constexpr int32_t kCvDSErrBadRequest = -310;          // request items out of order
inline constexpr int32_t kCvDSErrNotSaved = -311;            // change not saved; nothing changed
inline constexpr int32_t kCvDSErrNoSuchEntry = -601;         // no object of that name / id
inline constexpr int32_t kCvDSErrNoSuchAttribute = -603;     // attribute or value not present
inline constexpr int32_t kCvDSErrBadName = -610;             // malformed directory name
inline constexpr int32_t kCvDSErrNameTooLong = -611;         // a name longer than kCvDSMaxDNChars
inline constexpr int32_t kCvDSErrValueExists = -614;         // the value is already there
inline constexpr int32_t kCvDSErrAttributeExists = -615;     // adding an attribute already there
inline constexpr int32_t kCvDSErrInsufficientBuffer = -649;  // result buffer holds not even one item

// Longest directory name in characters; an output name buffer holds kCvDSMaxDNChars + 1
// characters (the terminator included).
inline constexpr size_t kCvDSMaxDNChars = 256;
inline constexpr size_t kCvDSMaxDNBuffer = kCvDSMaxDNChars + 1;
// Longest attribute or class name in characters (terminator not included).
inline constexpr size_t kCvDSMaxAttrNameChars = 32;

// Context keys for CvDSGetContext / CvDSSetContext and the type of value each one takes.
inline constexpr uint32_t kCvDSCtxFlags = 1;        // uint32_t: the flag bits below
inline constexpr uint32_t kCvDSCtxNameContext = 3;  // char16_t[kCvDSMaxDNBuffer]: default container
inline constexpr uint32_t kCvDSCtxTreeName = 11;    // char16_t[kCvDSMaxDNBuffer]: tree name

// Context flag 2, canonical-name mode.
// Set: every name handed to the client is a complete name, taken from the root whether or
// not it starts with "."; names the client hands back (CvDSWhoAmI, CvDSMapIDToName) are in
// full typed form ("CN=Admin.O=Acme").
// Clear: a name is relative to the name context unless it starts with "." or its last
// component is typed O= or C=; each trailing "." climbs one level up the name context; names
// handed back are typeless ("Admin.Acme").
// CvDSCanonicalizeName always yields the typed form; CvDSAbbreviateName keeps the written form.
inline constexpr uint32_t kCvDSFlagCanonicalNames = 0x2;

// Buffer operations for CvDSInitBuf.
inline constexpr uint32_t kCvDSOpRead = 3;    // attribute names for CvDSRead
inline constexpr uint32_t kCvDSOpModify = 9;  // changes for CvDSModifyObject
// Iterations of CvDSList, as CvDSCloseIteration names them (no request buffer takes it).
inline constexpr uint32_t kCvDSOpList = 5;

// Information types for CvDSRead.
inline constexpr uint32_t kCvDSInfoNames = 0;           // attribute names only
inline constexpr uint32_t kCvDSInfoNamesAndValues = 1;  // names and their values

// Change types for CvDSPutChange.
inline constexpr uint32_t kCvDSChangeAddAttribute = 0;
inline constexpr uint32_t kCvDSChangeRemoveAttribute = 1;
inline constexpr uint32_t kCvDSChangeAddValue = 2;
inline constexpr uint32_t kCvDSChangeRemoveValue = 3;

// Value syntaxes and the binary layout of one value as CvDSPutAttrVal takes it and
// CvDSGetAttrVal gives it.
inline constexpr uint32_t kCvDSSyntaxDistName = 1;      // char16_t[]: a name, zero-terminated
inline constexpr uint32_t kCvDSSyntaxCaseExact = 2;     // char16_t[]: text, zero-terminated
inline constexpr uint32_t kCvDSSyntaxCaseIgnore = 3;    // char16_t[]: text, compared without case
inline constexpr uint32_t kCvDSSyntaxBoolean = 7;       // uint8_t: 0 or 1
inline constexpr uint32_t kCvDSSyntaxInteger = 8;       // int32_t
inline constexpr uint32_t kCvDSSyntaxOctetString = 9;   // CvDSOctetString_T
inline constexpr uint32_t kCvDSSyntaxNetAddress = 12;   // CvDSNetAddress_T
inline constexpr uint32_t kCvDSSyntaxTypedName = 25;    // CvDSTypedName_T

// Octet string value: the bytes follow the record in the same value area when read.
struct CvDSOctetString_T {
  uint32_t length;
  uint8_t* data;
};

// Network address value: address type (0 IPX, 1 IP, others as the service defines) and the
// address bytes.
struct CvDSNetAddress_T {
  uint32_t addressType;
  uint32_t addressLength;
  uint8_t* address;
};

// Typed-name value (queue lists): an object name with a level and an interval.
struct CvDSTypedName_T {
  char16_t* objectName;
  uint32_t level;
  uint32_t interval;
};
