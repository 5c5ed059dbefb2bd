#pragma once

/** The eighteen easing curves of the animator, by type:
    0-2 sine in, out, in-out; 3-5 quad; 6-8 circ; 9-11 back; 12-14 elastic;
    15-17 bounce. Any other type gives 0.

    t is the time so far, b the start value, c the change and d the duration; every
    curve gives b at t = 0 and b + c at t = d. */
float easeValue (int type, float t, float b, float c, float d);

/** The bounce-out curve the bounce types are built from. */
float bounceOut (float t, float b, float c, float d);

/** The number of easing types. */
constexpr int kEasingTypeCount = 18;
