#include "workstation/tests/analyzer_fixture.h"
