// The administration common library: start-up and shutdown, the language-specific file
// path, registration of directory object classes with their bitmaps, and the window
// messages registered by name for the administration tool's drag-and-drop protocol.
#pragma once

#include <cstdint>

#include "win/WinTypes.h"

// Starts the library and registers the drag-and-drop messages below. Start-ups nest: each
// call must be matched by one CvACommonShutDown. Returns 0.
int CvACommonStartUp();

// Ends one start-up. The last shutdown forgets every registered class (bitmaps stay the
// caller's). A shutdown without a start-up does nothing.
void CvACommonShutDown();

// Finds the language-specific directory that holds `fileName`.
//   fileName  in: a plain file name (no directory part; "..", "/" and "\\" are refused)
//   pathOut   out: the directory (no trailing separator), NUL-terminated, at most
//             pathSize bytes including the NUL
// Returns 0 when found; 1 when the file is in none of the searched directories; 2 when the
// directory does not fit into pathOut (pathOut is then the empty string); 3 for bad
// arguments. Search order: <root>/<language> for each root, where the roots are the one set
// with CvASetNLSRoot, then the environment variable VESK_NLS_DIR, then the build's resource
// output directory <CMAKE_BINARY_DIR>/nls (so <build>/nls/english/DPRWIN32.DLL). The
// language is the one set with CvASetNLSLanguage, else the environment variable
// VESK_NLS_LANGUAGE, else "english". File names match without regard to case.
int CvAGetNLSFilePath(const char* fileName, char* pathOut, uint32_t pathSize);

// Overrides the NLS root folder (the folder that holds language folders such as
// "english/"). Null or "" goes back to the environment and the built-in default.
void CvASetNLSRoot(const char* root);

// Overrides the language folder name. Null or "" goes back to the default.
void CvASetNLSLanguage(const char* language);

// Registers a directory object class with its bitmaps for the administration tool's views.
//   className   in: the class name (at most 63 characters)
//   className2  in: the name the tool shows for it (null: the class name)
//   real, alias, readOnly  in: bitmaps of a real object, an alias and a read-only object;
//               borrowed, the caller keeps and deletes them
// Returns 0 on success, also when re-registering a class (its data is replaced); -1 when
// the library is not started, a name is missing or too long, or `real` is null.
int CvAAddClassData(const char* className, const char* className2, HBITMAP real, HBITMAP alias,
                    HBITMAP readOnly);

// What a class registration holds, for the tool's views and for tests.
struct CvAClassData {
  char className[64];
  char className2[64];
  HBITMAP real;
  HBITMAP alias;
  HBITMAP readOnly;
};

// Number of classes registered since start-up.
int CvAGetClassCount();

// Copies the registration of `className` (case-insensitive) into `out`. Returns 0 when
// found, -1 otherwise (out untouched).
int CvAGetClassData(const char* className, CvAClassData* out);

// Copies the registration at `index` (0 to count-1, in registration order) into `out`.
// Returns 0 when it exists, -1 otherwise.
int CvAGetClassDataAt(int index, CvAClassData* out);

// Registered window messages of the drag-and-drop protocol. The same name always gives the
// same number for the life of the process (0xC000 to 0xFFFF); an unknown, empty or null
// name gives 0 from CvAGetDragDropMessage and a new number from CvARegisterDragDropMessage.
// Names the multi-column list uses:
inline constexpr const char* kCLBM_FILES_DROPPED = "CLBM_FILES_DROPPED";
inline constexpr const char* kCLBM_QUERYDRAG = "CLBM_QUERYDRAG";
inline constexpr const char* kCLBM_STARTDRAG = "CLBM_STARTDRAG";
inline constexpr const char* kCLBM_DRAGDROPPED = "CLBM_DRAGDROPPED";
// Names the object-drag source and its targets use:
inline constexpr const char* kMSG_DROPOBJECT = "MSG_DROPOBJECT";
inline constexpr const char* kMSG_QUERYDROP = "MSG_QUERYDROP";
inline constexpr const char* kMSG_DRAGLOOP = "MSG_DRAGLOOP";
inline constexpr const char* kMSG_DRAGENTER = "MSG_DRAGENTER";
inline constexpr const char* kMSG_DRAGLEAVE = "MSG_DRAGLEAVE";
inline constexpr const char* kMSG_DRAGMOVE = "MSG_DRAGMOVE";

// Registers `name` (case-insensitive, at most 255 characters) and returns its number; 0 for
// a null, empty or too long name.
uint32_t CvARegisterDragDropMessage(const char* name);

// The number of an already registered name, or 0.
uint32_t CvAGetDragDropMessage(const char* name);

// The window message by which the administration tool asks the dialog that has the focus
// for its help (the F1 key). Word and long parameters are 0; handlers return 1.
inline constexpr UINT kCvAF1HelpMessage = 0x539;
