// Forward declarations of the window library's classes, so headers need not include each other.
#pragma once

class TWindow;
class TDialog;
class TControl;
class TButton;
class TCheckBox;
class TRadioButton;
class TGroupBox;
class TStatic;
class TEdit;
class TListBox;
class TComboBox;
class TModule;
class TDC;
class TPaintDC;
class TClientDC;
class TMemoryDC;
class TRecordingDC;
class TRasterDC;
class TFont;
class TPen;
class TBrush;
class TBitmap;
class TIcon;
class TColor;
class TPoint;
class TSize;
class TRect;
class TResId;
struct TDialogTemplate;
struct TDialogItemTemplate;

namespace owl {
class TResponseTable;
class TMessageQueue;
class UiDriver;
}  // namespace owl
