// The widget tests' global environment (the framework and the pictures).
#include "WidgetTestEnvironment.h"
