#pragma once

// The clock as the game reads it, behind an interface so that a test of a
// three-second pause takes no time.
class Clock
{
public:
    virtual ~Clock() = default;
    // Seconds since local midnight.
    virtual float Timer() = 0;
    // The local time of day as a fraction of a day.
    virtual double timeOfDay() = 0;
    // Lets time pass without handling any event.
    virtual void sleep(int milliseconds) = 0;
};

class SystemClock : public Clock
{
public:
    float Timer() override;
    double timeOfDay() override;
    void sleep(int milliseconds) override;
};
