// Error words the client library itself sets in the accessor when one of its calls fails.
// A failing call returns a non-zero status: the library's own failures return the error
// word as the status, so a caller may test either.
#pragma once

#include <cstdint>

inline constexpr uint32_t kCvDPErrBadArgument = 0xA0001;     // a null or invalid argument
inline constexpr uint32_t kCvDPErrNoMemory = 0xA0002;        // an allocation failed
inline constexpr uint32_t kCvDPErrBufferTooSmall = 0xA0006;  // the caller's buffer is too small
inline constexpr uint32_t kCvDPErrDirectoryRead = 0xA0008;   // the object has no directory object
                                                            // or it cannot be read
inline constexpr uint32_t kCvDPErrNoSuchObject = 0xA0009;    // no service object of that name
inline constexpr uint32_t kCvDPErrBadReference = 0xA000A;    // not a live reference of that kind
inline constexpr uint32_t kCvDPErrListingEnded = 0xA000B;    // a listing callback ended the listing
                                                            // without setting a word of its own
inline constexpr uint32_t kCvDPErrNotAnOid = 0xD0001;        // the text names no identifier
inline constexpr uint32_t kCvDPErrNotDescribed = 0xD0002;    // the service does not describe the
                                                            // attribute
inline constexpr uint32_t kCvDPErrNoText = 0xD0003;          // no display text, not even a closest one
inline constexpr uint32_t kCvDPErrUnknownType = 0xD0004;     // a value type code the library does not
                                                            // know, or a payload form it refuses
inline constexpr uint32_t kCvDPErrBadOperation = 0xD0005;    // an operation word it does not know
inline constexpr uint32_t kCvDPErrNoValue = 0xD0006;         // the cursor has no further value
inline constexpr uint32_t kCvDPErrAttributeAbsent = 0x100001;  // the set does not hold the attribute
inline constexpr uint32_t kCvDPErrNoConnection = 0x30001;    // the service does not answer
inline constexpr uint32_t kCvDPErrNoDefaultObject = 0xF0001;
inline constexpr uint32_t kCvDPErrNoSuchConfig = 0xC0002;   // no job configuration of that name
inline constexpr uint32_t kCvDPErrConfigExists = 0xC0003;   // a job configuration of that name
                                                           // is stored already  // no default object of that selector

// Job and printer-list words.
inline constexpr uint32_t kCvDPErrNoRights = 0xA000C;       // the user may not do this to the job
inline constexpr uint32_t kCvDPErrNotSupported = 0xA000D;   // the service that holds the queue
                                                            // has no such operation
inline constexpr uint32_t kCvDPErrJobState = 0xC0010;       // the job's state does not allow it
inline constexpr uint32_t kCvDPErrJobPrinting = 0xC0011;    // a job that is printing cannot move
inline constexpr uint32_t kCvDPErrBadFilter = 0xC0012;      // a filter that is not complete
inline constexpr uint32_t kCvDPErrShortListChanged = 0xC0014;  // the workstation's printer list
                                                               // was brought up to date

// Resource uploads; the error record's detail text names the file and what was wrong.
inline constexpr uint32_t kCvDPErrNoSuchPath = 0x5130001;       // no such workstation folder
inline constexpr uint32_t kCvDPErrResNameRefused = 0x5130002;   // a file name that is not one name
inline constexpr uint32_t kCvDPErrResPathRefused = 0x5130003;   // a folder path that is refused
inline constexpr uint32_t kCvDPErrResFileMissing = 0x5130004;   // the file is not there (any more)
inline constexpr uint32_t kCvDPErrResTooLarge = 0x5130005;      // a file over the upload limit
inline constexpr uint32_t kCvDPErrResNoFolder = 0x5130006;      // the service takes no uploads
inline constexpr uint32_t kCvDPErrResUploadFailed = 0x5130007;  // the server refused the copy

// Document transfers (CvDPDocTransferFile); the detail text names the file and says why.
inline constexpr uint32_t kCvDPErrDocNoFile = 0x5140001;      // no such file
inline constexpr uint32_t kCvDPErrDocUnreadable = 0x5140002;  // the file cannot be read
inline constexpr uint32_t kCvDPErrDocNotAFile = 0x5140003;    // a folder, FIFO, device or socket
inline constexpr uint32_t kCvDPErrDocEmpty = 0x5140004;       // a file without data
inline constexpr uint32_t kCvDPErrDocTooLarge = 0x5140005;    // more bytes than the 32-bit size holds

// The module name the library stores in the accessor with its own failures.
inline constexpr const char* kCvDPModuleName = "dpclient";
