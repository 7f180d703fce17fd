#include <gtest/gtest.h>

#include "XHash.h"
#include "PyRef.h"

TEST(Engines, Smoke)
{
    xstd::XSha256 s;
    unsigned char out[32];
    s.write(reinterpret_cast<const unsigned char*>("abc"), 3).finalize(out);
    EXPECT_EQ(pyref::hex(out, 32), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}
