/*
 * Makes TButton creatable by name when a layout is read.
 */
#include "forms/Button.h"

static TRegisterClass<TButton> registerButton("TButton");
