#pragma once
/* The web extension module: an optional shared library "webextension.so" beside the host
 * program. The server loads it at every start and unloads it at its stop; for every REST path
 * that the server does not serve it calls the module's entry "Request" on the project
 * database's worker thread, one call at a time.
 *
 * The entry fills the reply fields it wants to set; fields left null keep the reply the
 * connection had (status "200", empty body). Texts are UTF-16 and NUL-terminated; the body and
 * the texts must stay valid until the entry returns, when the server copies them. */
#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct QmrWebExtensionReply {
  const uint8_t *body;         /* null: no body */
  int64_t bodyLength;          /* bytes of body */
  const char16_t *contentType; /* for example u"application/json; charset=UTF-8" */
  const char16_t *status;      /* a three-digit status code, for example u"200" */
  const char16_t *cookie;      /* the login state, as REST replies set it */
} QmrWebExtensionReply;

/* reply: the fields to fill; path: the REST path as the server compared it; parameters: the
 * query text of a GET or the body of a POST. */
typedef void (*QmrWebExtensionRequest)(QmrWebExtensionReply *reply, const char16_t *path,
                                       const char16_t *parameters);

#ifdef __cplusplus
}
#endif
