#pragma once
// Who the program is, told to the framework once, before Initialize: its
// title, the name the system knows it by, and a text typical of its
// windows.
void NameProgram();
