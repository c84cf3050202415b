#pragma once
// The scripted message boxes of the running test (reset before every test). Modal forms are
// answered through TModalHooks (platform/form.h), also reset before every test.
#include "platform/messageboxbackend.h"

TMessageBoxScript& TestDialogs();
