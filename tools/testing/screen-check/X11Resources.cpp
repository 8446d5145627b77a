// Counts what the X clients of one process hold in the X server (windows,
// pixmaps, graphics contexts, pictures, ...), through the X-Resource
// extension. Under Wine this is where leaked windows, bitmaps and GPU
// surfaces of a Windows program end up, which the Windows counters
// (GetGuiResources) do not report there.
//
//   x11-resources <pid>      (display from DISPLAY)
//
// Prints "clients=N total=N" and one "<type>=N" per resource type, on one line.

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace {

int fail(const std::string& message)
{
    std::fprintf(stderr, "x11-resources: %s\n", message.c_str());
    return EXIT_FAILURE;
}

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

std::string atomName(xcb_connection_t* connection, xcb_atom_t atom)
{
    Reply<xcb_get_atom_name_reply_t> name(
        xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, atom), nullptr),
        std::free);
    if (!name) return "atom" + std::to_string(atom);
    return {xcb_get_atom_name_name(name.get()),
            static_cast<size_t>(xcb_get_atom_name_name_length(name.get()))};
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) return fail("usage: x11-resources <pid>");
    const uint32_t pid = static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10));
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) return fail("cannot connect to the X server");
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> owner(connection, xcb_disconnect);
    Reply<xcb_res_query_version_reply_t> version(
        xcb_res_query_version_reply(connection, xcb_res_query_version(connection, 1, 2), nullptr),
        std::free);
    if (!version) return fail("the server has no X-Resource extension");

    // Every client, with the process id the server knows for it.
    xcb_res_client_id_spec_t everyone{0, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    Reply<xcb_res_query_client_ids_reply_t> ids(
        xcb_res_query_client_ids_reply(connection,
                                       xcb_res_query_client_ids(connection, 1, &everyone), nullptr),
        std::free);
    if (!ids) return fail("cannot list the clients");

    std::map<std::string, uint32_t> counts;
    uint32_t clients = 0, total = 0;
    for (auto it = xcb_res_query_client_ids_ids_iterator(ids.get()); it.rem;
         xcb_res_client_id_value_next(&it)) {
        if (xcb_res_client_id_value_value_length(it.data) != 1 ||
            *xcb_res_client_id_value_value(it.data) != pid)
            continue;
        ++clients;
        Reply<xcb_res_query_client_resources_reply_t> resources(
            xcb_res_query_client_resources_reply(
                connection, xcb_res_query_client_resources(connection, it.data->spec.client),
                nullptr),
            std::free);
        if (!resources) continue;
        for (auto type = xcb_res_query_client_resources_types_iterator(resources.get()); type.rem;
             xcb_res_type_next(&type)) {
            counts[atomName(connection, type.data->resource_type)] += type.data->count;
            total += type.data->count;
        }
    }
    std::printf("clients=%u total=%u", clients, total);
    for (const auto& [name, count] : counts) std::printf(" %s=%u", name.c_str(), count);
    std::printf("\n");
    return EXIT_SUCCESS;
}
