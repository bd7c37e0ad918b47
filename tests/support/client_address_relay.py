"""One connection of a TLS terminator's (stunnel's exec) to a local server: this program's standard input and output
are the decrypted stream. It connects from the client's own loopback address, REMOTE_HOST, so that the server still
sees where each request came from. usage: client_address_relay.py PORT"""
import os
import socket
import sys
import threading


def write_all(descriptor, data):
    while data:
        data = data[os.write(descriptor, data):]


def main():
    server = socket.create_connection(("127.0.0.1", int(sys.argv[1])), source_address=(os.environ["REMOTE_HOST"], 0))

    def to_server():
        while data := os.read(0, 65536):
            server.sendall(data)
        server.shutdown(socket.SHUT_WR)

    threading.Thread(target=to_server, daemon=True).start()
    while data := server.recv(65536):
        write_all(1, data)


main()
