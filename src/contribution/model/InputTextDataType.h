#pragma once

// The value type of one text field of a contribution editor: a number field gets the numeric
// keypad and is stored as a whole number, a string field is stored as typed.
enum class InputTextDataType {
    string,
    number,
};
