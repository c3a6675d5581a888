/*
 * A static object registers TGroupBox by name during static initialisation.
 */
#include "forms/GroupBox.h"

static TRegisterClass<TGroupBox> registerGroupBox("TGroupBox");
