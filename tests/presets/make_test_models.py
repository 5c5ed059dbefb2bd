#!/usr/bin/env python3
"""Writes tiny stand-ins of the three analysis models for the tests.

Each stand-in has the input and output names and shapes of the model it stands
for and computes something simple and known from its input, so a test can tell
from the decoded result whether the input was prepared and the outputs were read
as the program expects.

usage: make_test_models.py <folder>
  <folder>/good/   working stand-ins of all three models
  <folder>/wrong/  loadable models with outputs of the wrong shape
"""
import math
import os
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

OPSET = 11


def const(name, array):
    return numpy_helper.from_array(np.asarray(array, dtype=np.float32), name)


def int_const(name, values):
    return numpy_helper.from_array(np.asarray(values, dtype=np.int64), name)


def save(graph, path):
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", OPSET)])
    model.ir_version = 7
    onnx.checker.check_model(model)
    onnx.save(model, path)


def face_detector(path, with_new_outputs=True):
    """Face detector with the 2023 output set. For each stride s the score of a
    cell is the mean brightness of its s x s block (cls = obj = brightness) for
    s = 32 and 0 for the finer strides; every box is 2s x 2s centred in its cell,
    and the five landmarks sit at the cell centre plus (k/10, k/10) of a stride."""
    nodes, inits, outputs = [], [], []
    inp = helper.make_tensor_value_info("input", TensorProto.FLOAT, [1, 3, "h", "w"])
    inits.append(int_const("shape_n1", [1, -1, 1]))
    inits.append(int_const("shape_4", [1, 4, -1]))
    inits.append(int_const("shape_10", [1, 10, -1]))
    for s in (8, 16, 32):
        nodes.append(helper.make_node("AveragePool", ["input"], [f"pool{s}"], kernel_shape=[s, s], strides=[s, s]))
        gain = 1.0 / 765.0 if s == 32 else 0.0
        inits.append(const(f"wg{s}", np.full((1, 3, 1, 1), gain)))
        inits.append(const(f"bg{s}", [0.0]))
        nodes.append(helper.make_node("Conv", [f"pool{s}", f"wg{s}", f"bg{s}"], [f"g{s}"], kernel_shape=[1, 1]))
        nodes.append(helper.make_node("Reshape", [f"g{s}", "shape_n1"], [f"cls_{s}"]))
        nodes.append(helper.make_node("Reshape", [f"g{s}", "shape_n1"], [f"obj_{s}"]))
        inits.append(const(f"wb{s}", np.zeros((4, 3, 1, 1))))
        inits.append(const(f"bb{s}", [0.5, 0.5, math.log(2.0), math.log(2.0)]))
        nodes.append(helper.make_node("Conv", [f"pool{s}", f"wb{s}", f"bb{s}"], [f"b{s}"], kernel_shape=[1, 1]))
        nodes.append(helper.make_node("Reshape", [f"b{s}", "shape_4"], [f"br{s}"]))
        nodes.append(helper.make_node("Transpose", [f"br{s}"], [f"bbox_{s}"], perm=[0, 2, 1]))
        inits.append(const(f"wk{s}", np.zeros((10, 3, 1, 1))))
        inits.append(const(f"bk{s}", [0.5 + (k // 2) / 10.0 for k in range(10)]))
        nodes.append(helper.make_node("Conv", [f"pool{s}", f"wk{s}", f"bk{s}"], [f"k{s}"], kernel_shape=[1, 1]))
        nodes.append(helper.make_node("Reshape", [f"k{s}", "shape_10"], [f"kr{s}"]))
        nodes.append(helper.make_node("Transpose", [f"kr{s}"], [f"kps_{s}"], perm=[0, 2, 1]))
    if with_new_outputs:
        for kind in ("cls", "obj", "bbox", "kps"):
            for s in (8, 16, 32):
                width = {"cls": 1, "obj": 1, "bbox": 4, "kps": 10}[kind]
                outputs.append(helper.make_tensor_value_info(f"{kind}_{s}", TensorProto.FLOAT, [1, f"n{s}", width]))
    else:
        # An older-style output set only: the names the program reads are missing.
        nodes.append(helper.make_node("Identity", ["g8"], ["conf"]))
        outputs.append(helper.make_tensor_value_info("conf", TensorProto.FLOAT, [1, 1, "a", "b"]))
    save(helper.make_graph(nodes, "faces", [inp], outputs, inits), path)


def classifier(path, classes=1000):
    """Classifier taking 1 x 224 x 224 x 3 (NHWC). The output is a linear map of
    the mean of each input channel: class 980 (a landscape class) = 0.9 x mean R,
    class 200 (a pet class) = 0.9 x mean G, class 440 (a still-life class) =
    0.9 x mean B; every other class 0."""
    inp = helper.make_tensor_value_info("images:0", TensorProto.FLOAT, [1, 224, 224, 3])
    weights = np.zeros((classes, 3), dtype=np.float32)
    if classes == 1000:
        weights[980, 0] = 0.9
        weights[200, 1] = 0.9
        weights[440, 2] = 0.9
    inits = [const("w", weights), const("b", np.zeros(classes))]
    nodes = [
        helper.make_node("Transpose", ["images:0"], ["nchw"], perm=[0, 3, 1, 2]),
        helper.make_node("GlobalAveragePool", ["nchw"], ["mean"]),
        helper.make_node("Flatten", ["mean"], ["flat"], axis=1),
        helper.make_node("Gemm", ["flat", "w", "b"], ["Softmax:0"], transB=1),
    ]
    out = helper.make_tensor_value_info("Softmax:0", TensorProto.FLOAT, [1, classes])
    save(helper.make_graph(nodes, "classifier", [inp], [out], inits), path)


def subject(path, wrong=False):
    """Subject model taking 1 x 3 x 320 x 320 (NCHW, normalised RGB); the output
    plane is sigmoid(4 x the normalised red channel), 1 x 1 x 320 x 320. The wrong
    variant gives one value per image row and channel instead (1 x 960)."""
    inp = helper.make_tensor_value_info("input.1", TensorProto.FLOAT, [1, 3, 320, 320])
    inits = [const("w", np.array([4.0, 0.0, 0.0]).reshape(1, 3, 1, 1)), const("b", [0.0])]
    nodes = [
        helper.make_node("Conv", ["input.1", "w", "b"], ["c"], kernel_shape=[1, 1]),
        helper.make_node("Sigmoid", ["c"], ["1959"]),
    ]
    name = "1959"
    if wrong:
        inits.append(int_const("flat_shape", [1, -1]))
        nodes.append(helper.make_node("GlobalAveragePool", ["input.1"], ["g"]))
        nodes.append(helper.make_node("Reshape", ["g", "flat_shape"], ["flat"]))
        name = "flat"
    shape = [1, "n"] if wrong else [1, 1, 320, 320]
    out = helper.make_tensor_value_info(name, TensorProto.FLOAT, shape)
    save(helper.make_graph(nodes, "subject", [inp], [out], inits), path)


def main():
    root = sys.argv[1]
    good = os.path.join(root, "good")
    wrong = os.path.join(root, "wrong")
    os.makedirs(good, exist_ok=True)
    os.makedirs(wrong, exist_ok=True)
    face_detector(os.path.join(good, "face_detection_yunet_2023mar.onnx"))
    classifier(os.path.join(good, "efficientnet-lite4-11.onnx"))
    subject(os.path.join(good, "u2netp.onnx"))
    face_detector(os.path.join(wrong, "face_detection_yunet_2023mar.onnx"), with_new_outputs=False)
    classifier(os.path.join(wrong, "efficientnet-lite4-11.onnx"), classes=10)
    subject(os.path.join(wrong, "u2netp.onnx"), wrong=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
