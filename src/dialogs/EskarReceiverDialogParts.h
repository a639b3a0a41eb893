#pragma once
// What the two Eskar receiver dialogs share: their read policy, the
// serial number field and its check, the lost signal recovery group.
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "dialogs/CParameterDialogBase.h"

class QGridLayout;

// One attempt, its own message, and the record shown even after a failure;
// no "Load Complete" after a Send, which shows "Sending Parameters" from its
// first step and ends a refusal at "Idle".
ParameterDialogPolicy EskarReceiverPolicy();

// The serial number edit (digits only) with its note, in `grid` from `row`.
void AddSerialNumberRow(CIdDialog& dialog, QGridLayout* grid, int row, int id);
// The lost signal recovery group with its check box and texts; the last
// line differs between the two receivers.
void AddLostSignalGroup(CIdDialog& dialog, QLayout* body, int checkId, const char* notCheckedText);

// The serial number typed in `id`; none when it is no whole number from 0
// to 4294967295 (it would unmate the receiver).
std::optional<std::uint32_t> TypedSerialNumber(const CIdDialog& dialog, int id);

// The receivers keep their numbers in single precision: the message for
// the first field (its name and id) whose number lies beyond it, which
// would go out as infinity; none when every one fits.
struct SingleSettingField {
    std::string_view name;
    int id;
};
std::optional<QString> CheckSingleSettings(const CIdDialog& dialog,
                                           std::initializer_list<SingleSettingField> fields);
