// Resource numbers: dialog templates, icon, menus and their commands, strings and control numbers.
#pragma once

// Dialog templates
inline constexpr unsigned IDD_ABOUTBOX = 100;
// A number is unique only within its kind: 102 is this dialog and also the string IDS_APP_CAPTION,
// and 128 to 132 each serve twice as well, so pass a constant only to its own kind's lookup.
inline constexpr unsigned IDD_TRANSFER_DIALOG = 102;
inline constexpr unsigned IDD_OVERWRITE_CONFIRM = 129;
inline constexpr unsigned IDD_OVERWRITE_LANGUAGES = 130;  // the confirmation across languages
inline constexpr unsigned IDD_COPY_PROGRESS = 132;        // a long ">>", or one waiting for the lock

// Icon
inline constexpr unsigned IDR_MAINFRAME = 128;

// Menus: the source list's context menu and its commands
inline constexpr unsigned IDR_SOURCE_STRINGS_MENU = 131;
// Commands start far above the controls, which run from 1000 to 1022, so no number is both.
inline constexpr unsigned ID_SELECT_NEW = 32771;
inline constexpr unsigned ID_SELECT_DIFFERENT = 32772;
inline constexpr unsigned ID_SELECT_ALL = 32773;
inline constexpr unsigned ID_INVERT_SELECTION = 32774;

// Strings
inline constexpr unsigned IDS_APP_CAPTION = 102;
inline constexpr unsigned IDS_SELECT_ITEM = 103;
inline constexpr unsigned IDS_SELECT_PROJECT_DIR = 105;
inline constexpr unsigned IDS_LANGUAGES_DIFFER = 106;
// This text, like 108 and 125, states that both target files are unchanged; the counterparts 111,
// 112 and 126 state it for every target file.
inline constexpr unsigned IDS_WRITE_FAILED = 107;
inline constexpr unsigned IDS_READ_FAILED = 108;
// Unlike 107, this text says the other target file stays changed, so it fits only when putting
// that file back failed too.
inline constexpr unsigned IDS_WRITE_NOT_UNDONE = 109;
inline constexpr unsigned IDS_NO_SHARED_LANGUAGE = 110;
inline constexpr unsigned IDS_LANGUAGES_WRITE_FAILED = 111;
inline constexpr unsigned IDS_LANGUAGES_READ_FAILED = 112;
inline constexpr unsigned IDS_LANGUAGES_WRITE_NOT_UNDONE = 113;
// Its second %s takes the finished text of 115, 116 or both, so those are filled in first.
inline constexpr unsigned IDS_ONE_SIDED_LANGUAGES = 114;
inline constexpr unsigned IDS_ONLY_IN_SOURCE = 115;
inline constexpr unsigned IDS_ONLY_IN_TARGET = 116;
inline constexpr unsigned IDS_TARGET_CHANGED = 120;
inline constexpr unsigned IDS_PROJECT_BUSY = 121;
inline constexpr unsigned IDS_RECOVERY_FAILED = 122;
inline constexpr unsigned IDS_OUTSIDE_LINKS = 123;
// The text adds the full stop itself; an inserted sentence ending in one would show two.
inline constexpr unsigned IDS_PROJECT_NOTICE = 124;
inline constexpr unsigned IDS_READ_NO_MEMORY = 125;
inline constexpr unsigned IDS_LANGUAGES_READ_NO_MEMORY = 126;
inline constexpr unsigned IDS_LIST_NO_MEMORY = 127;
inline constexpr unsigned IDS_UNDO_ASK = 128;
// Takes four inserts: the three of IDS_UNDO_ASK in the same order, then the files.
inline constexpr unsigned IDS_UNDO_DONE = 129;
inline constexpr unsigned IDS_UNDO_CHANGED = 130;
inline constexpr unsigned IDS_UNDO_NOTHING = 131;
inline constexpr unsigned IDS_UNDO_READ_FAILED = 132;
inline constexpr unsigned IDS_UNDO_WRITE_FAILED = 133;
inline constexpr unsigned IDS_UNDO_NOT_COMPLETED = 134;
inline constexpr unsigned IDS_NOTHING_COPIED = 135;
inline constexpr unsigned IDS_PROGRESS_WAITING = 136;
inline constexpr unsigned IDS_PROGRESS_READING = 137;
inline constexpr unsigned IDS_PROGRESS_DECIDING = 138;
inline constexpr unsigned IDS_PROGRESS_WRITING = 139;
// Both inserts are %s, so counts go in as text: "40" and "1200" give "40 of 1200 entries".
inline constexpr unsigned IDS_PROGRESS_COUNT = 140;
inline constexpr unsigned IDS_COPY_CANCELLED = 141;

// Controls
inline constexpr int IDC_SOURCE_STRINGS = 1000;
// Controls are int where the kinds above are unsigned, so comparing across them mixes signedness.
inline constexpr int IDC_TARGET_STRINGS = 1001;
inline constexpr int IDC_COPY = 1002;
inline constexpr int IDC_SET_SOURCE_DIR = 1004;
inline constexpr int IDC_SET_TARGET_DIR = 1005;
inline constexpr int IDC_SOURCE_DIR = 1006;
inline constexpr int IDC_TARGET_DIR = 1007;
inline constexpr int IDC_STRING_VALUE = 1008;
inline constexpr int IDC_ABOUT = 1009;
inline constexpr int IDC_OVERWRITE = 1011;
inline constexpr int IDC_SOURCE_LANGUAGE = 1012;
inline constexpr int IDC_TARGET_LANGUAGE = 1013;
inline constexpr int IDC_IDENTIFIER = 1014;
inline constexpr int IDC_SOURCE_STRING = 1015;
inline constexpr int IDC_TARGET_STRING = 1016;
inline constexpr int IDC_ALL_LANGUAGES = 1017;
inline constexpr int IDC_DIFFERING_LANGUAGES = 1018;
inline constexpr int IDC_UNDO = 1019;
inline constexpr int IDC_PROGRESS_PHASE = 1020;
inline constexpr int IDC_PROGRESS_BAR = 1021;
inline constexpr int IDC_PROGRESS_COUNT = 1022;
