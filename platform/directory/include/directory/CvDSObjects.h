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

// Ends an iteration early. kCvDSNoIteration is accepted and does nothing.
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
