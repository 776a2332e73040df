#pragma once

// Root of every foundation class and of both jobs. Deleting through an FObject*
// runs the most derived destructor.
class FObject {
public:
    FObject() = default;
    virtual ~FObject() = default;
    FObject(const FObject&) = delete;
    FObject& operator=(const FObject&) = delete;

    // A fixed text for the error code held in the object. Nothing sets the code.
    virtual const char* GetErrorText();

protected:
    int errorCode = 0;
};
