// Addresses of streams and snapshots that cannot be used as they are.
#include <gtest/gtest.h>

#include "tests/simcam/quirkcases.h"

namespace {

using simcamtest::ExpectAllBent;

constexpr const char* kStream = "<tt:Uri>rtsp://cam:554/media/profile_1</tt:Uri>";
constexpr const char* kSnapshot = "<tt:Uri>http://cam:8080/snapshot/profile_1.jpg</tt:Uri>";

TEST(StreamUriQuirks, BendTheAddress) {
  ExpectAllBent({
      {"stream-uri-double-port", "GetStreamUri", ">rtsp://cam:554:554/media/profile_1<", kStream},
      {"stream-uri-http-port", "GetStreamUri", ">rtsp://cam:80/media/profile_1<", kStream},
      {"stream-uri-user-info", "GetStreamUri", ">rtsp://admin:simcam@cam:554/media/profile_1<", kStream},
      {"stream-uri-user-info=a:b", "GetStreamUri", ">rtsp://a:b@cam:554/media/profile_1<", kStream},
      {"stream-uri-internal", "GetStreamUri", ">rtsp://192.168.1.108:554/media/profile_1<", kStream},
      {"stream-uri-loopback", "GetStreamUri", ">rtsp://127.0.0.1:554/media/profile_1<", kStream},
      {"stream-uri-null-host", "GetStreamUri", ">rtsp://(null):554/media/profile_1<", kStream},
      {"stream-uri-ipv6", "GetStreamUri", ">rtsp://[2001:db8::64]:554/media/profile_1<", kStream},
      {"stream-uri-http-scheme", "GetStreamUri", ">http://cam:554/media/profile_1<", kStream},
      {"stream-uri-relative", "GetStreamUri", ">/media/profile_1<", kStream},
      {"stream-uri-without-path", "GetStreamUri", ">rtsp://cam:554<", kStream},
      {"stream-uri-blanks", "GetStreamUri", ">rtsp://cam:554/media/profile_1&#13;\n<", kStream},
      {"stream-uri-blanks=lines", "GetStreamUri", ">\n      rtsp://cam:554/media/profile_1\n", kStream},
      {"stream-uri-blank-inside", "GetStreamUri", ">rtsp://cam:554/live stream/media/profile_1<", kStream},
      {"stream-uri-escaped-twice", "GetStreamUri", "?channel=1&amp;amp;subtype=0&amp;amp;unicast=true<", kStream},
      {"stream-uri-empty", "GetStreamUri", "<tt:Uri/>", kStream},
      {"stream-uri-missing", "GetStreamUri", "", "<tt:Uri>"},
      {"stream-uri-no-media-uri", "GetStreamUri", "GetStreamUriResponse/>", "<trt:MediaUri>"},
      {"stream-uri-fault", "GetStreamUri", "ter:IncompleteConfiguration", kStream},
  });
}

TEST(StreamUriQuirks, BendHowLongItIsValid) {
  ExpectAllBent({
      {"stream-uri-temporary", "GetStreamUri", "<tt:InvalidAfterConnect>true<", ">PT0S<"},
      {"stream-uri-temporary=30", "GetStreamUri", "<tt:Timeout>PT30S<", "<tt:InvalidAfterReboot>false<"},
      {"stream-uri-odd-timeout", "GetStreamUri", "<tt:Timeout>0<", ">PT0S<"},
      {"stream-uri-no-validity", "GetStreamUri", "", "<tt:InvalidAfterConnect>"},
  });
}

TEST(StreamUriQuirks, OfAPortThatIsNotToldIsTheUsualOne) {
  simcamtest::Bench bench("legacy-1-0");
  ASSERT_FALSE(bench.Model().stream.portInUri);
  simcamtest::SwitchOn(bench, "stream-uri-double-port");
  const std::string tt = " xmlns=\"http://www.onvif.org/ver10/schema\"";
  const std::string body =
      bench
          .Media("GetStreamUri", "<StreamSetup><Stream" + tt + ">RTP-Unicast</Stream><Transport" + tt +
                                     "><Protocol>RTSP</Protocol></Transport></StreamSetup><ProfileToken>stream0"
                                     "</ProfileToken>")
          .body;
  EXPECT_NE(body.find("rtsp://cam:554:554/"), std::string::npos) << body;
}

TEST(SnapshotUriQuirks, BendTheAddress) {
  ExpectAllBent({
      {"snapshot-uri-internal", "GetSnapshotUri", ">http://192.168.1.108:8080/snapshot/profile_1.jpg<", kSnapshot},
      {"snapshot-uri-port", "GetSnapshotUri", ">http://cam:8899/snapshot/profile_1.jpg<", kSnapshot},
      {"snapshot-uri-user-info", "GetSnapshotUri", ">http://admin:simcam@cam:8080/snapshot/profile_1.jpg<", kSnapshot},
      {"snapshot-uri-https", "GetSnapshotUri", ">https://cam:8080/snapshot/profile_1.jpg<", kSnapshot},
      {"snapshot-uri-blanks", "GetSnapshotUri", ">http://cam:8080/snapshot/profile_1.jpg&#13;\n<", kSnapshot},
      {"snapshot-uri-relative", "GetSnapshotUri", ">/snapshot/profile_1.jpg<", kSnapshot},
      {"snapshot-uri-empty", "GetSnapshotUri", "<tt:Uri/>", kSnapshot},
      {"snapshot-uri-missing", "GetSnapshotUri", "", "<tt:Uri>"},
      {"snapshot-uri-fault", "GetSnapshotUri", "ter:ActionNotSupported", kSnapshot},
  });
}

}  // namespace
