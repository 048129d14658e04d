// Directory contexts: the flags, name context and tree name that every other call reads.
#pragma once

#include "directory/CvDSTypes.h"

// Makes a context with flags 0, the workstation's current name context and the world's
// tree name. Out: *context, owned by the caller until CvDSFreeContext.
int32_t CvDSCreateContext(CvDSContext_T* context);

// Releases a context and every iteration still open on it.
int32_t CvDSFreeContext(CvDSContext_T context);

// Reads one setting into `value`, whose type follows the key (see CvDSTypes.h):
// kCvDSCtxFlags a uint32_t; kCvDSCtxNameContext and kCvDSCtxTreeName a buffer of
// kCvDSMaxDNBuffer characters. The name context reads "[Root]" when it is the root.
int32_t CvDSGetContext(CvDSContext_T context, uint32_t key, void* value);

// Changes one setting. kCvDSCtxFlags: a const uint32_t*. kCvDSCtxNameContext: a name
// ("[Root]", typed or typeless, a leading period allowed); kCvDSErrBadName when malformed.
// kCvDSCtxTreeName: the tree's name. The value is copied.
int32_t CvDSSetContext(CvDSContext_T context, uint32_t key, const void* value);
