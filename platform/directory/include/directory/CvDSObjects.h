// Reading and changing directory objects, names and ids, the current user and connection
// authentication. Object names are placed in the tree as kCvDSFlagCanonicalNames describes;
// names handed back follow the same flag (typed when set, typeless when clear).
#pragma once

#include "directory/CvDSTypes.h"

struct CvDSObjectInfo_T {
  uint32_t objectId;
  uint32_t subordinateCount;  // objects directly below this one
  char16_t baseClass[kCvDSMaxAttrNameChars + 1];
};

// The object's class and id. `distinguishedName`, when not null, receives the object's
// full name (kCvDSMaxDNBuffer characters). kCvDSErrNoSuchEntry when there is no such object.
int32_t CvDSReadObjectInfo(CvDSContext_T context, const char16_t* objectName,
                           char16_t* distinguishedName, CvDSObjectInfo_T* info);

// Reads an object's attributes into `objectInfo`: all of them (`allAttrs` nonzero,
// `attrNames` may be null) or those named in the kCvDSOpRead request `attrNames`;
// names only (kCvDSInfoNames) or with values (kCvDSInfoNamesAndValues). Start with
// *iterationHandle = kCvDSNoIteration; the results are filled until the buffer is full,
// and *iterationHandle then holds the handle to pass to the next call, or
// kCvDSNoIteration after the last results. An attribute's values may continue in the next
// buffer. kCvDSErrNoSuchAttribute when none of the named attributes is present;
// kCvDSErrInsufficientBuffer when the next item alone does not fit (an iteration already
// open stays open; a first call opens none). The values are those of the first call:
// changes made meanwhile are not seen.
int32_t CvDSRead(CvDSContext_T context, const char16_t* objectName, uint32_t infoType,
                 uint32_t allAttrs, CvDSBuf_T attrNames, CvDSIteration_T* iterationHandle,
                 CvDSBuf_T objectInfo);

// Lists the objects directly below the container `parentName` ("[Root]" for the top of the
// tree) into `subordinates`, in the order the directory holds them, optionally only those
// of class `classFilter` (compared without regard to case; null lists every class). Each
// is named relative to the container, by its own component only: typed ("CN=P1") when
// kCvDSFlagCanonicalNames is set, typeless ("P1") otherwise. Iterates as CvDSRead does:
// start with *iterationHandle = kCvDSNoIteration, pass the handle back while it is not
// kCvDSNoIteration again; the objects are those of the first call. A listed object takes
// 8 + 2 x (name characters + 1) + 2 x (class characters + 1) bytes of the buffer.
// Statuses: kCvDSErrNoSuchEntry no such container; kCvDSErrInsufficientBuffer the next
// object alone does not fit; kCvDSErrBadIteration a handle not open for a listing on this
// context; kCvDSErrBadName or kCvDSErrNameTooLong a malformed parent or class name. A
// container with nothing (of that class) below it gives kCvDSOk and an empty buffer.
int32_t CvDSList(CvDSContext_T context, const char16_t* parentName, const char16_t* classFilter,
                 CvDSIteration_T* iterationHandle, CvDSBuf_T subordinates);

// The number of objects a CvDSList placed in `buffer` (kCvDSErrBadBuffer for any other).
int32_t CvDSGetObjectCount(CvDSContext_T context, CvDSBuf_T buffer, uint32_t* objectCount);

// The next listed object of `buffer`. Out: its name (kCvDSMaxDNBuffer characters) and, when
// `info` is not null, its id, class and number of subordinates. kCvDSErrNoMoreItems past the
// last one. An object whose name or class is too long for the caller's areas gives
// kCvDSErrNameTooLong with empty outputs and is stepped over, so the rest can be read.
int32_t CvDSGetObjectName(CvDSContext_T context, CvDSBuf_T buffer, char16_t* objectName,
                          CvDSObjectInfo_T* info);

// Ends an iteration early (of a read or a listing). kCvDSNoIteration is accepted and does
// nothing.
int32_t CvDSCloseIteration(CvDSContext_T context, CvDSIteration_T iterationHandle,
                           uint32_t operation);

// Applies the changes of a kCvDSOpModify request in order, all or none: one failing
// change leaves the object as it was. `more` must be 0 (one buffer per modification);
// *iterationHandle, when given, is kCvDSNoIteration afterwards. Statuses:
// kCvDSErrNoSuchEntry no such object; kCvDSErrValueExists adding a value already there;
// kCvDSErrAttributeExists adding an attribute already there; kCvDSErrNoSuchAttribute
// removing an absent attribute or value. Removing an attribute's last value removes the
// attribute. Names in values (syntaxes 1 and 25) are stored in their canonical form.
int32_t CvDSModifyObject(CvDSContext_T context, const char16_t* objectName,
                         CvDSIteration_T* iterationHandle, uint32_t more, CvDSBuf_T changes);

int32_t CvDSMapNameToID(CvDSContext_T context, const char16_t* objectName, uint32_t* objectID);
// `objectName` receives kCvDSMaxDNBuffer characters at most.
int32_t CvDSMapIDToName(CvDSContext_T context, uint32_t objectID, char16_t* objectName);

// The logged-in user's name (kCvDSMaxDNBuffer characters); kCvDSErrNoUser when nobody is.
int32_t CvDSWhoAmI(CvDSContext_T context, char16_t* objectName);

// Authenticates an open connection as the logged-in user. kCvDSErrBadConnection for
// handle 0; kCvDSErrNoUser when nobody is logged in.
int32_t CvDSAuthenticateConn(CvDSContext_T context, uint32_t connectionHandle);
