/*
 * Keeps the installed browser host, with an idle one for null.
 */
#include "browsers/BrowserHost.h"

namespace {
BrowserHost gIdleHost;
BrowserHost* gHost = &gIdleHost;
}  // namespace

BrowserHost& GetBrowserHost() { return *gHost; }

void SetBrowserHost(BrowserHost* host) { gHost = host ? host : &gIdleHost; }
