#pragma once
// Small text helpers.

// Lower- / upper-cases the ASCII letters of the text in place and returns it.
char* StrToLower(char* text);
char* StrToUpper(char* text);

// Accepts a message and discards it: the program writes no log.
void LogMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
