// The video decoder's library is loaded when the first video is opened, not
// with the program: as some systems build it, it brings a drawing library
// and a dozen window-system libraries with it.
#include <theora/theoradec.h>

#include "platformLinux/linuxLateLibrary.h"

namespace
{
LinuxLateLibrary sTheora("libtheoradec.so.1");
}

// Every decoder function the engine calls, under the library's own name and
// declaration. A call to a function missing here fails to link: add it.
#define QUESSA_THEORA_FORWARD(ret, name, params, args) QUESSA_LATE_FORWARD(sTheora, ret, name, params, args)

QUESSA_THEORA_FORWARD(void, th_comment_clear, (th_comment * comment), (comment))
QUESSA_THEORA_FORWARD(void, th_comment_init, (th_comment * comment), (comment))
QUESSA_THEORA_FORWARD(th_dec_ctx*, th_decode_alloc, (const th_info* info, const th_setup_info* setup), (info, setup))
QUESSA_THEORA_FORWARD(void, th_decode_free, (th_dec_ctx * decoder), (decoder))
QUESSA_THEORA_FORWARD(int, th_decode_headerin, (th_info * info, th_comment* comment, th_setup_info** setup, ogg_packet* packet),
                      (info, comment, setup, packet))
QUESSA_THEORA_FORWARD(int, th_decode_packetin, (th_dec_ctx * decoder, const ogg_packet* packet, ogg_int64_t* granule),
                      (decoder, packet, granule))
QUESSA_THEORA_FORWARD(int, th_decode_ycbcr_out, (th_dec_ctx * decoder, th_ycbcr_buffer planes), (decoder, planes))
QUESSA_THEORA_FORWARD(ogg_int64_t, th_granule_frame, (void* decoder, ogg_int64_t granule), (decoder, granule))
QUESSA_THEORA_FORWARD(void, th_info_clear, (th_info * info), (info))
QUESSA_THEORA_FORWARD(void, th_info_init, (th_info * info), (info))
QUESSA_THEORA_FORWARD(void, th_setup_free, (th_setup_info * setup), (setup))
