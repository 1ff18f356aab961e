#pragma once
/// Toolkit-neutral key codes of CQN_KeyEvent and the accelerator tables:
/// letters and digits are their capital ASCII codes; the others are named.

enum Key : int {
    kKeyBackspace = 8, kKeyTab = 9, kKeyReturn = 13, kKeyShift = 16, kKeyControl = 17, kKeyAlt = 18,
    kKeyEscape = 27, kKeySpace = 32,
    kKeyPageUp = 33, kKeyPageDown = 34, kKeyEnd = 35, kKeyHome = 36,
    kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40,
    kKeyExecute = 43, kKeyInsert = 45, kKeyDelete = 46,
    kKeyF1 = 112, kKeyF2, kKeyF3, kKeyF4, kKeyF5, kKeyF6, kKeyF7, kKeyF8, kKeyF9, kKeyF10, kKeyF11, kKeyF12,
    kKeyPlus = 187, kKeyMinus = 189,
};
