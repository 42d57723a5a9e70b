// Service addresses that lead nowhere, or only by their exact text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "simcam/quirks/urlparts.h"
#include "simcam/simcamera.h"
#include "tests/simcam/quirkcases.h"

namespace {

using simcamtest::Ask;
using simcamtest::Bench;
using simcamtest::Element;
using simcamtest::FaultCodes;
using testing::HasSubstr;
using testing::Not;

TEST(AddressQuirks, BendTheAddressesOfServices) {
  constexpr const char* kRight = "<tt:XAddr>http://cam:8080/onvif/media_service</tt:XAddr>";
  simcamtest::ExpectAllBent({
      {"address-internal", "GetCapabilities", ">http://192.168.1.108:8080/onvif/media_service<", kRight},
      {"address-internal=10.1.2.3", "GetServices", ">http://10.1.2.3:8080/onvif/ptz_service<", "//cam:8080"},
      {"address-loopback", "GetCapabilities", ">http://127.0.0.1:8080/onvif/media_service<", kRight},
      {"address-loopback=0.0.0.0", "GetServices", ">http://0.0.0.0:8080/onvif/media_service<", "//cam:8080"},
      {"address-unresolvable", "GetCapabilities", ">http://camera.invalid:8080/onvif/media_service<", kRight},
      {"address-ipv6", "GetCapabilities", ">http://[2001:db8::64]:8080/onvif/media_service<", kRight},
      {"address-port", "GetCapabilities", ">http://cam:8899/onvif/media_service<", kRight},
      {"address-user-info", "GetCapabilities", ">http://admin:simcam@cam:8080/onvif/media_service<", kRight},
      {"address-https", "GetCapabilities", ">https://cam:8080/onvif/media_service<", kRight},
      {"address-upper-case", "GetCapabilities", ">HTTP://cam:8080/onvif/media_service<", kRight},
      {"address-without-scheme", "GetCapabilities", ">cam:8080/onvif/media_service<", kRight},
      {"address-without-path", "GetCapabilities", ">http://cam:8080<", kRight},
      {"address-relative", "GetCapabilities", ">/onvif/media_service<", kRight},
      {"address-empty", "GetCapabilities", "<tt:XAddr/>", kRight},
      {"address-missing", "GetServices", "", "<tds:XAddr>"},
      {"address-blanks", "GetCapabilities", ">http://cam:8080/onvif/media_service&#13;\n<", kRight},
      {"address-blanks=behind", "GetCapabilities", ">http://cam:8080/onvif/media_service <", kRight},
      {"address-blanks=before", "GetCapabilities", "> http://cam:8080/onvif/media_service<", kRight},
      {"address-blanks=lines", "GetCapabilities", ">\n      http://cam:8080/onvif/media_service\n", kRight},
      {"address-several", "GetCapabilities",
       ">http://cam:8080/onvif/media_service http://169.254.8.15:8080/onvif/media_service<", kRight},
  });
}

TEST(AddressQuirks, HideServices) {
  simcamtest::ExpectAllBent({
      {"address-media-missing", "GetCapabilities", "", "<tt:Media>"},
      {"services-empty", "GetServices", "<tds:GetServicesResponse/>", "<tds:Service>"},
      {"services-fault", "GetServices", "ter:ActionNotSupported", "<tds:Service>"},
  });
}

TEST(AddressQuirks, HiddenMediaServiceIsThere) {
  Bench bench("ptz-dome");
  simcamtest::SwitchOn(bench, "address-media-missing");
  EXPECT_THAT(Ask(bench, "GetCapabilities").body, HasSubstr("<tt:PTZ>"));
  EXPECT_EQ(Ask(bench, "GetProfiles").httpStatus, 200);
}

TEST(AddressQuirks, OtherPathServesEverything) {
  simcamtest::ExpectBent({"address-other-path", "GetServices", ">http://cam:8080/cgi-bin/onvif<", "media_service"});
  Bench bench("ptz-dome");
  const std::string profiles = Element("GetProfiles", simcamtest::kMediaNs);
  EXPECT_EQ(FaultCodes(bench.Call("/cgi-bin/onvif", profiles)), "env:Receiver ter:ActionNotSupported");
  simcamtest::SwitchOn(bench, "address-other-path");
  EXPECT_EQ(bench.Call("/cgi-bin/onvif", profiles).httpStatus, 200);
  EXPECT_EQ(bench.Call("/cgi-bin/onvif", Element("GetNodes", simcamtest::kPtz20Ns)).httpStatus, 200);
  EXPECT_EQ(Ask(bench, "GetProfiles").httpStatus, 200) << "the old path goes on answering";
}

std::string SignedProfiles() {
  const auto token = simcamtest::MakeToken("admin", "simcam", std::chrono::system_clock::now());
  return simcamtest::Envelope(simcamtest::SecurityHeader(token), Element("GetProfiles", simcamtest::kMediaNs));
}

TEST(AddressQuirks, OtherPathIsServedOverHttp) {
  simcam::SimCamera camera(simcam::LoadModel("ptz-dome"));
  const simcamtest::HttpConnection connection(camera.Port());
  EXPECT_EQ(connection.Post("/a/b", SignedProfiles()).status, 404);
  camera.SwitchOn("address-other-path=/a/b");
  EXPECT_EQ(connection.Post("/a/b", SignedProfiles()).status, 200);
  EXPECT_EQ(connection.Post("/a/c", SignedProfiles()).status, 404);
}

TEST(AddressQuirks, QueryIsToldAndNeeded) {
  simcamtest::ExpectBent({"address-query", "GetCapabilities", ">http://cam:8080/onvif/media_service?service=1<",
                          ">http://cam:8080/onvif/media_service<"});
  simcam::SimCamera camera(simcam::LoadModel("ptz-dome"));
  const simcamtest::HttpConnection connection(camera.Port());
  EXPECT_EQ(connection.Post("/onvif/media_service", SignedProfiles()).status, 200);
  camera.SwitchOn("address-query=a=1&b=2");
  EXPECT_EQ(connection.Post("/onvif/media_service", SignedProfiles()).status, 404);
  EXPECT_EQ(connection.Post("/onvif/media_service?a=1", SignedProfiles()).status, 404);
  EXPECT_EQ(connection.Post("/onvif/media_service?a=1&b=2", SignedProfiles()).status, 200);
  const std::string date = simcamtest::Envelope("", simcamtest::Element("GetSystemDateAndTime", simcamtest::kDeviceNs));
  EXPECT_EQ(connection.Post("/onvif/device_service", date).status, 200) << "clients begin there without a query";
}

TEST(UrlParts, JoinToTheSameText) {
  for (const char* const text : {"http://cam:8080/onvif/x?y=1", "rtsp://u:p@[::1]:554/a/b", "http://cam", "cam:80/x",
                                 "/only/path", "", "rtsp://cam/a:b@c", "http://[::1]/x"}) {
    EXPECT_EQ(simcam::JoinUrl(simcam::SplitUrl(text)), text);
  }
}

TEST(UrlParts, AreTold) {
  const simcam::UrlParts url = simcam::SplitUrl("rtsp://u:p@[::1]:554/a?b=://c");
  EXPECT_EQ(url.scheme, "rtsp://");
  EXPECT_EQ(url.user, "u:p@");
  EXPECT_EQ(url.host, "[::1]");
  EXPECT_EQ(url.port, ":554");
  EXPECT_EQ(url.path, "/a?b=://c");
  EXPECT_EQ(simcam::SplitUrl("rtsp://cam/a:b@c").path, "/a:b@c");
}

}  // namespace
