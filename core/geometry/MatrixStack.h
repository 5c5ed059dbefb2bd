#pragma once

#include "core/geometry/VectorMath.h"

#include <memory>

/**
    A growable stack of Matrix4 values. It starts with room for 30 matrices and grows by 50 when
    it fills up.
*/
struct Matrix4Stack
{
    int capacity = 0;                   /**< Number of matrices the item array can hold. */
    int count = 0;                      /**< Number of matrices on the stack. */
    Matrix4* top = nullptr;             /**< The top matrix (an element of items), or null. */
    std::unique_ptr<Matrix4[]> items;   /**< The item array, owned by the stack. */
};

/** Empties the stack and gives it room for 30 matrices. */
void matrixStackInit (Matrix4Stack& stack);
/** Copies the matrix onto the stack; grows the array by 50 when it becomes full. */
void matrixStackPush (Matrix4Stack& stack, const Matrix4& matrix);
/** Removes the top matrix. The last matrix is never removed, so a stack in use always has a top. */
void matrixStackPop (Matrix4Stack& stack);
/** Frees the items; capacity and count become 0 and there is no top. */
void matrixStackRelease (Matrix4Stack& stack);

/** The matrix-mode numbers, as in OpenGL. */
enum MatrixModeNumber
{
    matrixModeModelView  = 0x1700,
    matrixModeProjection = 0x1701,
    matrixModeTexture    = 0x1702
};

// The process-wide matrix stacks of the fixed-function matrix interface (model-view, projection,
// texture). Operations marked "initializes" first create the three stacks with one identity each
// and make model-view current, if that has not happened yet. Not locked: one thread at a time.

/** Initializes the three stacks once. */
void matrixStacksInit();
/** Releases the three stacks and returns to the uninitialized state. */
void matrixFreeAll();
/** Initializes; makes the stack of a mode number current; other numbers change nothing. */
void matrixMode (int mode);
/** Initializes; pushes a copy of the current top. */
void matrixPush();
/** Removes the current top (never the last matrix); does nothing before initialization. */
void matrixPop();
/** Initializes; the current top becomes the identity. */
void matrixLoadIdentity();
/** Initializes; the current top becomes a copy of m. */
void matrixLoad (const Matrix4& m);
/** Initializes; top = top x m. */
void matrixMultiply (const Matrix4& m);
/** top = top x translation; does nothing before initialization. */
void matrixTranslate (float x, float y, float z);
/** top = top x rotation about the (normalized) axis by degrees; does nothing before initialization. */
void matrixRotate (float angleDegrees, float x, float y, float z);
/** top = top x scaling; does nothing before initialization. */
void matrixScale (float x, float y, float z);
/** Initializes; copies the top of a mode's stack into out; other mode numbers leave out untouched. */
void matrixGet (int mode, Matrix4& out);
