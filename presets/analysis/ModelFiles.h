#pragma once

#include <juce_core/juce_core.h>

#include <opencv2/dnn.hpp>

#include <cstdint>
#include <vector>

/** Where the analysis models lie and how their files are read.

    A model is named without its extension; its file is the name followed by
    ".onnx", beside the program. The frontal-face cascade the face detection falls
    back on is looked up beside the program too, then where Debian's opencv-data
    package installs it. A model file is read whole into memory under a
    size limit and parsed from there, so a file that is missing, empty, larger than
    its model can be, or not a readable network is refused with one message in the
    analysis log and the caller takes its fallback. */
namespace ModelFiles
{
    /** The face detector. */
    inline constexpr const char* kFaceDetectorName = "face_detection_yunet_2023mar";
    /** The photo classifier. */
    inline constexpr const char* kClassifierName = "efficientnet-lite4-11";
    /** The subject (salient-object) model. */
    inline constexpr const char* kSubjectModelName = "u2netp";

    /** The frontal-face Haar cascade (OpenCV's) the face detection uses without its model. */
    inline constexpr const char* kFaceCascadeFileName = "haarcascade_frontalface_default.xml";
    /** The folder Debian's opencv-data package installs the cascades into. */
    inline constexpr const char* kSystemCascadeFolder = "/usr/share/opencv4/haarcascades";

    /** Largest face-detector file read (the published detector is about 0.25 MB). */
    inline constexpr std::int64_t kFaceDetectorLimitBytes = 16ll << 20;
    /** Largest classifier file read (the published classifier is about 50 MB). */
    inline constexpr std::int64_t kClassifierLimitBytes = 128ll << 20;
    /** Largest subject-model file read (the published model is about 5 MB). */
    inline constexpr std::int64_t kSubjectModelLimitBytes = 64ll << 20;
    /** Largest cascade file read (OpenCV's frontal-face cascade is about 0.9 MB). */
    inline constexpr std::int64_t kFaceCascadeLimitBytes = 16ll << 20;

    /** The full path of the model's file, or empty text when there is none: the file
        name + ".onnx" is looked up in the program's folder (AppEnvironment, which a
        test may redirect), then in the folder of the running application file, then
        in that of the running executable; only a plain file counts. A name that is
        not a plain file name (a path separator, "..") finds nothing. */
    juce::String onnxModelPath (const juce::String& modelName);

    /** The full path of the frontal-face cascade, or empty text when there is none:
        kFaceCascadeFileName is looked up in the folders onnxModelPath searches, so
        that a user can put one beside the program, and then in the system cascade
        folder (kSystemCascadeFolder); only a plain file counts. */
    juce::String faceCascadePath();

    /** Replaces the system cascade folder (tests only); an invalid File restores
        kSystemCascadeFolder. */
    void setSystemCascadeFolderForTesting (const juce::File& folder);

    /** The size limit of a model by its name (the largest of the three for any
        other name). */
    std::int64_t sizeLimitFor (const juce::String& modelName);

    /** Reads the file whole into bytes when it holds 1 to limitBytes bytes. On
        failure bytes is empty, the reason is written once to the analysis log
        (naming the file) and the result is false. Never throws. */
    bool readWholeFile (const juce::String& path, std::int64_t limitBytes, std::vector<uchar>& bytes);

    /** Reads the network from the file under the size limit. On success the network
        is set and the result is true; otherwise the network is left empty, the
        reason is written once to the analysis log (naming the file) and the result
        is false. Never throws. */
    bool readOnnxNetwork (const juce::String& path, std::int64_t limitBytes, cv::dnn::Net& network);
}
