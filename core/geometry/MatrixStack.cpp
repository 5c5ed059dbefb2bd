/*
 * Implements growable matrix stacks and, on top of them, one shared set of three stacks with a
 * current one that the matrix calls act on. Initialization seeds each shared stack with an
 * identity, and since popping refuses the last matrix, each stack then has a valid top until
 * matrixFreeAll. The translate, rotate and scale calls build a matrix and multiply it into the
 * current top. They do not initialize, so they have no effect until another call has done so.
 */
#include "core/geometry/MatrixStack.h"

#include <algorithm>

void matrixStackInit (Matrix4Stack& stack)
{
    stack.capacity = 30;
    stack.count = 0;
    stack.top = nullptr;
    stack.items.reset (new Matrix4[30]);
}

void matrixStackPush (Matrix4Stack& stack, const Matrix4& matrix)
{
    if (stack.items == nullptr)
        matrixStackInit (stack);

    // Stored before any growth, so the argument may itself be an element of this stack's array.
    // The slot at count is free because the push that filled the array also enlarged it.
    stack.items[(size_t) stack.count] = matrix;
    stack.top = &stack.items[(size_t) stack.count];
    ++stack.count;

    // Growth comes right after the last slot is filled: when count reaches 30, capacity goes from
    // 30 to 80. Every old slot is in use at that point, so copying capacity elements copies the
    // whole stack. The old array is freed by the move, which is why top has to be pointed into the
    // new one.
    if (stack.count >= stack.capacity)
    {
        const int newCapacity = stack.capacity + 50;
        std::unique_ptr<Matrix4[]> grown (new Matrix4[(size_t) newCapacity]);
        std::copy (stack.items.get(), stack.items.get() + stack.capacity, grown.get());
        stack.items = std::move (grown);
        stack.capacity = newCapacity;
        stack.top = &stack.items[(size_t) (stack.count - 1)];
    }
}

void matrixStackPop (Matrix4Stack& stack)
{
    // Like a fixed-function stack underflow, popping the last matrix is refused.
    if (stack.count <= 1)
        return;

    --stack.count;
    stack.top = &stack.items[(size_t) (stack.count - 1)];
}

void matrixStackRelease (Matrix4Stack& stack)
{
    stack.items.reset();
    stack.top = nullptr;
    stack.capacity = 0;
    stack.count = 0;
}

namespace
{
    Matrix4Stack modelViewStack, projectionStack, textureStack;
    Matrix4Stack* currentStack = nullptr;
    bool initialized = false;

    void initializeFirst()
    {
        if (initialized)
            return;

        Matrix4 identity;
        mat4Identity (&identity);

        for (auto* s : { &modelViewStack, &projectionStack, &textureStack })
        {
            matrixStackInit (*s);
            matrixStackPush (*s, identity);
        }

        currentStack = &modelViewStack;
        initialized = true;
    }

    Matrix4Stack* stackForMode (int mode)
    {
        switch (mode)
        {
            case matrixModeModelView:  return &modelViewStack;
            case matrixModeProjection: return &projectionStack;
            case matrixModeTexture:    return &textureStack;
            default:                   return nullptr;
        }
    }

    /** The current top, or null before initialization. */
    Matrix4* currentTop()
    {
        return currentStack != nullptr ? currentStack->top : nullptr;
    }

    // The top is both the output and the left operand here, so mat4Multiply has to cope with that
    // overlap.
    void multiplyCurrentTop (const Matrix4& m)
    {
        if (auto* top = currentTop())
            mat4Multiply (top, top, &m);
    }
}

void matrixStacksInit()    { initializeFirst(); }

void matrixFreeAll()
{
    for (auto* s : { &modelViewStack, &projectionStack, &textureStack })
        matrixStackRelease (*s);

    currentStack = nullptr;
    initialized = false;
}

void matrixMode (int mode)
{
    initializeFirst();
    if (auto* s = stackForMode (mode))
        currentStack = s;
}

void matrixPush()
{
    initializeFirst();
    const Matrix4 copy = *currentStack->top;
    matrixStackPush (*currentStack, copy);
}

void matrixPop()
{
    if (currentStack != nullptr)
        matrixStackPop (*currentStack);
}

void matrixLoadIdentity()
{
    initializeFirst();
    mat4Identity (currentStack->top);
}

void matrixLoad (const Matrix4& m)
{
    initializeFirst();
    *currentStack->top = m;
}

void matrixMultiply (const Matrix4& m)
{
    initializeFirst();
    multiplyCurrentTop (m);
}

void matrixTranslate (float x, float y, float z)
{
    Matrix4 t;
    mat4Translation (&t, x, y, z);
    multiplyCurrentTop (t);
}

void matrixRotate (float angleDegrees, float x, float y, float z)
{
    const Vector3 axis { x, y, z };
    Matrix4 r;
    mat4RotationAxisAngle (&r, &axis, degreesToRadians (angleDegrees));
    multiplyCurrentTop (r);
}

void matrixScale (float x, float y, float z)
{
    Matrix4 s;
    mat4Scaling (&s, x, y, z);
    multiplyCurrentTop (s);
}

void matrixGet (int mode, Matrix4& out)
{
    initializeFirst();
    if (auto* s = stackForMode (mode))
        out = *s->top;
}
