// What the notification dialogs share: the messages between their nested windows, the
// delivery methods they treat specially and the icon of each method.
#pragma once

#include <cstdint>

#include "win/WinTypes.h"

struct NotiMethod;
class TFont;

// Sent to the parent: something was changed (an edit, a tree check, a browse result).
inline constexpr UINT kMsgNotifyChanged = 0x78E;   // 1934
// Sent to the parent: move the focus out of the embedded part to the outer buttons.
inline constexpr UINT kMsgNotifyFocusOut = 0x78F;  // 1935
// Sent down: move the focus into the embedded part.
inline constexpr UINT kMsgNotifyFocusIn = 0x790;   // 1936

// String ids of the notification dialogs.
inline constexpr uint32_t kStrNotifyTitle = 4600;
inline constexpr uint32_t kStrNotifyNoMemory = 4632;
inline constexpr uint32_t kStrNotifyWriteFailed = 4634;
inline constexpr uint32_t kStrNotifyAllEvents = 4639;
inline constexpr uint32_t kStrNotifyClass3 = 4640;
inline constexpr uint32_t kStrNotifyClass2 = 4641;
inline constexpr uint32_t kStrNotifyClass1 = 4642;
inline constexpr uint32_t kStrNotifyUnnamed = 4643;
inline constexpr uint32_t kStrNotifyNothingToEdit = 4645;
inline constexpr uint32_t kStrNotifyRefused = 4651;
inline constexpr uint32_t kStrNotifyGrantTitle = 4661;
inline constexpr uint32_t kStrNotifyGrantQuestion = 4662;
inline constexpr uint32_t kStrNotifyGrantFailed = 4663;
inline constexpr uint32_t kStrNotifyFontFace = 4676;
inline constexpr uint32_t kStrNotifyFontSize = 4677;
// A numeric parameter that is not a whole number in range (&0 its name, &1 and &2 the range).
inline constexpr uint32_t kStrNotifyBadNumber = 4740;

// The n of a method named by the service's identifier 1.10.n, or -1 for any other method
// or an entry not named by an OID.
int32_t NotifyMethodNumber(const NotiMethod& method);
// The icon of the method in the resource module (258 to 262).
int NotifyMethodIcon(const NotiMethod& method);
// The font of the event tree and the method list: face string 4676, size string 4677 in
// points (8 when empty), normal weight. The caller owns it.
TFont* MakeNotifyFont();
