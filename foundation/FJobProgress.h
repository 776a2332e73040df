#pragma once

// How far a job's long part (the copy, the removal of the files) has got, in
// files and bytes, of the whole it counted before it began. Counted is false
// until the job has counted, and stays false for a job that never does; a
// job that has no sizes to count leaves the bytes at 0.
struct FJobProgress {
    bool Counted = false;
    unsigned long long FilesDone = 0;
    unsigned long long FilesTotal = 0;
    unsigned long long BytesDone = 0;
    unsigned long long BytesTotal = 0;

    // The share done, from 0 to 1: files and bytes weigh alike (a copy's
    // time goes by both); an empty whole is done.
    double Share() const
    {
        double shares = 0;
        int parts = 0;
        if (FilesTotal > 0) {
            shares += static_cast<double>(FilesDone) / static_cast<double>(FilesTotal);
            ++parts;
        }
        if (BytesTotal > 0) {
            shares += static_cast<double>(BytesDone) / static_cast<double>(BytesTotal);
            ++parts;
        }
        return parts == 0 ? 1.0 : shares / parts;
    }
};
