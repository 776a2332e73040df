/*
 * Derives the error text from errorCode alone: zero or not zero.
 */
#include "foundation/FObject.h"

const char* FObject::GetErrorText()
{
    return errorCode == 0 ? "No error" : "Unknown error";
}
